#pragma once

#include <string_view>

namespace corvane {

// Deeper than any answer of the services or any token they issue, and far shallower than what the
// recursive copies and dumps of a parsed value can take on the stack.
inline constexpr int maxJsonNesting = 128;

// Whether the brackets of a JSON text nest deeper than limit. Brackets inside strings do not count;
// whether the text is valid JSON is left to the parser, which nests no deeper than counted here.
inline bool nestsDeeperThan(std::string_view text, int limit = maxJsonNesting) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace corvane
