#!/usr/bin/python3
"""Cuts an icon font down to the glyphs of the given code points (hexadecimal), under a family name
of its own: the font's licence reserves its name for the font as published.

usage: cut_glyph_font.py SOURCE TARGET FAMILY CODE_POINT...
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main(source, target, family, *code_points):
    if not code_points:
        sys.exit(f"{target}: no code points to keep")
    font = TTFont(source)
    missing = [point for point in code_points if int(point, 16) not in font.getBestCmap()]
    if missing:
        sys.exit(f"{source} has no glyph for {', '.join(missing)}")
    options = subset.Options()
    options.name_IDs = ["*"]  # the copyright and licence records stay
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[int(point, 16) for point in code_points])
    subsetter.subset(font)
    names = font["name"]
    postscript = family.replace(" ", "")
    for record in list(names.names):
        if record.nameID in (16, 17):
            names.removeNames(nameID=record.nameID)
    for name_id, text in ((1, family), (3, postscript), (4, family), (6, postscript)):
        names.setName(text, name_id, 3, 1, 0x409)
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
