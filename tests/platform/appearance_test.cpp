#include "platform/desktop/desktop_appearance.h"
#include "platform/widgets/glyphs.h"
#include "platform/widgets/icons.h"
#include "platform/widgets/png_icon.h"
#include "platform/widgets/scaffold.h"
#include "platform/widgets/snack_bar.h"
#include "platform/widgets/text_field.h"
#include "platform/widgets/theme.h"
#include "support/wait.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRawFont>
#include <QResource>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

const char* const portalName = "org.freedesktop.portal.Desktop";

// A desktop portal on this test's own session bus, answering the appearance setting as told. It has a
// connection of its own: calls within one connection never pass the bus, nor its time-outs.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // A current portal has ReadOne; an older one only Read, wrapping the value once more; a silent
    // one never answers.
    enum class Kind { current, older, silent };

    FakePortal(QVariant answer, Kind kind) : _answer(std::move(answer)), _kind(kind) {
        _bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        EXPECT_TRUE(_bus.registerService(QString::fromLatin1(portalName))) << "another process owns the portal's name";
    }
    ~FakePortal() override {
        _bus.unregisterService(QString::fromLatin1(portalName));
        _bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(connectionName);
    }
    void change(const QVariant& answer) {
        _answer = answer;
        Q_EMIT SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), QDBusVariant(answer));
    }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key, const QDBusMessage& message) {
        if (_kind != Kind::current || group != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme")) {
            message.setDelayedReply(true);
            if (_kind == Kind::older)
                _bus.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne")));
            return {};
        }
        return QDBusVariant(_answer);
    }
    QDBusVariant Read(const QString&, const QString&, const QDBusMessage& message) {
        if (_kind == Kind::silent)
            message.setDelayedReply(true);
        return QDBusVariant(QVariant::fromValue(QDBusVariant(_answer)));
    }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    static inline const QString connectionName = QStringLiteral("fakePortal");
    QDBusConnection _bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    QVariant _answer;
    Kind _kind;
};

// Parameters, not a lambda's captures: the coroutine outlives the statement that starts it.
QCoro::Task<> startThenMark(DesktopAppearance* appearance, bool* done) {
    co_await appearance->start();
    *done = true;
}

ColourScheme schemeAfterStart(DesktopAppearance& appearance) {
    bool done = false;
    startThenMark(&appearance, &done);
    EXPECT_TRUE(waitUntil([&] { return done; }));
    return appearance.scheme();
}

} // namespace

TEST(DesktopAppearanceReading, FollowsThePortalLiveAndFallsBackWithoutOne) {
    using Kind = FakePortal::Kind;
    struct Case {
        const char* name;
        std::optional<QVariant> portalAnswer;
        Kind kind;
        const char* gtkTheme;
        ColourScheme expected;
    };
    const Case cases[] = {
        {"portal prefers dark", QVariant(1u), Kind::current, "", ColourScheme::dark},
        {"portal has no preference", QVariant(0u), Kind::current, "Adwaita:dark", ColourScheme::light},
        {"portal prefers light", QVariant(2u), Kind::current, "", ColourScheme::light},
        {"older portal, value wrapped twice", QVariant(1u), Kind::older, "", ColourScheme::dark},
        {"portal answers an unknown number", QVariant(7u), Kind::current, "Adwaita:dark", ColourScheme::light},
        {"portal answers a text, kept to the fallback", QVariant(QStringLiteral("1")), Kind::current, "", ColourScheme::light},
        {"portal never answers, kept to the fallback", QVariant(1u), Kind::silent, "", ColourScheme::light},
        {"no portal, a dark GTK theme", std::nullopt, Kind::current, "Adwaita:dark", ColourScheme::dark},
        {"no portal, nothing said", std::nullopt, Kind::current, "", ColourScheme::light},
    };
    for (const Case& c : cases) {
        qputenv("GTK_THEME", c.gtkTheme);
        std::unique_ptr<FakePortal> portal;
        if (c.portalAnswer)
            portal = std::make_unique<FakePortal>(*c.portalAnswer, c.kind);
        DesktopAppearance appearance;
        EXPECT_EQ(schemeAfterStart(appearance), c.expected) << c.name;
    }
    qunsetenv("GTK_THEME");

    // One test, not two: tests run in parallel on one session bus, where only one can own the portal's name.
    FakePortal portal(QVariant(2u), Kind::current);
    DesktopAppearance appearance;
    ASSERT_EQ(schemeAfterStart(appearance), ColourScheme::light);
    std::vector<ColourScheme> told;
    QObject::connect(&appearance, &DesktopAppearance::schemeChanged, [&](ColourScheme scheme) { told.push_back(scheme); });
    portal.change(QVariant(1u));
    EXPECT_TRUE(waitUntil([&] { return appearance.scheme() == ColourScheme::dark; }));
    portal.change(QVariant(1u));
    portal.change(QVariant(QStringLiteral("light")));
    portal.change(QVariant(0u));
    EXPECT_TRUE(waitUntil([&] { return appearance.scheme() == ColourScheme::light; }));
    EXPECT_EQ(told, (std::vector<ColourScheme>{ColourScheme::dark, ColourScheme::light}));
}

namespace {

// A colour drawn on another, named for the failure message.
struct ColourPair {
    const char* name;
    QColor front;
    QColor back;
};

// Each pair that the scheme's palette and colours make keeps at least the given contrast, in both schemes.
void expectContrast(double minimum, const std::function<std::vector<ColourPair>(const QPalette&, const Colours&)>& pairsOf) {
    for (const ColourScheme scheme : {ColourScheme::light, ColourScheme::dark}) {
        const QPalette palette = scheme == ColourScheme::dark ? Theme::darkPalette() : Theme::lightPalette(QApplication::palette());
        const char* schemeName = scheme == ColourScheme::dark ? "dark" : "light";
        for (const ColourPair& pair : pairsOf(palette, Theme::coloursOf(scheme)))
            EXPECT_GE(Theme::contrast(pair.front, pair.back), minimum)
                << schemeName << ", " << pair.name << ": " << pair.front.name().toStdString() << " on " << pair.back.name().toStdString();
    }
}

} // namespace

// Text the application draws keeps 4.5:1 against what it stands on, in both schemes.
TEST(ColourSchemes, EveryTextKeepsItsContrast) {
    expectContrast(4.5, [](const QPalette& palette, const Colours& colours) -> std::vector<ColourPair> {
        return {
            {"window text", palette.color(QPalette::WindowText), palette.color(QPalette::Window)},
            {"field text", palette.color(QPalette::Text), palette.color(QPalette::Base)},
            {"read-only field text", palette.color(QPalette::Text), palette.color(QPalette::Window)},
            {"button text", palette.color(QPalette::ButtonText), palette.color(QPalette::Button)},
            {"selected text", palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)},
            {"tooltip", palette.color(QPalette::ToolTipText), palette.color(QPalette::ToolTipBase)},
            {"error line", colours.error, palette.color(QPalette::Window)},
            {"title bar", colours.onBrand, colours.brand},
            {"message", colours.messageText, colours.messageBackground},
            {"card text", palette.color(QPalette::Text), palette.color(QPalette::Base)},
        };
    });
}

// Edges the user must see to find a field, a card or the keyboard focus keep 3:1 against what
// surrounds them, in both schemes.
TEST(ColourSchemes, EveryEdgeKeepsItsContrast) {
    expectContrast(3.0, [](const QPalette& palette, const Colours& colours) -> std::vector<ColourPair> {
        return {
            {"field edge on the window", colours.fieldEdge, palette.color(QPalette::Window)},
            {"card outline on the window", colours.outline, palette.color(QPalette::Window)},
            {"card outline on the card", colours.outline, palette.color(QPalette::Base)},
            {"focus ring on the window", colours.focusRing, palette.color(QPalette::Window)},
            {"focus ring in a field", colours.focusRing, palette.color(QPalette::Base)},
            {"focus ring on a button", colours.focusRing, palette.color(QPalette::Button)},
        };
    });
}

// The edges are drawn in those colours: a field's border, and its focus.
TEST(ColourSchemes, FieldsAreDrawnWithTheSchemesEdges) {
    for (const ColourScheme scheme : {ColourScheme::dark, ColourScheme::light}) {
        Theme::instance().apply(scheme);
        const Colours& colours = Theme::coloursOf(scheme);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        const auto leftEdge = [&] { return field->grab().toImage().pixelColor(0, field->height() / 2); };
        EXPECT_EQ(leftEdge(), colours.fieldEdge) << (scheme == ColourScheme::dark ? "dark" : "light");
        field->setFocus();
        EXPECT_EQ(leftEdge(), colours.focusRing) << (scheme == ColourScheme::dark ? "dark" : "light");
    }
    Theme::instance().apply(ColourScheme::light);
}

// Widgets made before a change of scheme take the new colours, and get the old ones back.
TEST(ColourSchemes, ShownWidgetsFollowAChange) {
    QWidget window;
    auto* field = new TextField(QStringLiteral("Name"), QStringLiteral("name"), &window);
    field->setError(QStringLiteral("Name cannot be empty"));
    field->setReadOnly(true);
    auto* scaffold = new Scaffold(QStringLiteral("Title"), &window);
    auto& message = SnackBar::of(&window);
    const auto errorColour = [&] { return window.findChild<QLabel*>(TextField::errorKeyOf(QStringLiteral("name")))->palette().color(QPalette::WindowText); };
    const auto titleBarColour = [&] { return scaffold->findChild<QWidget*>(QStringLiteral("titleBar"))->palette().color(QPalette::Window); };
    const QColor lightWindow = QApplication::palette().color(QPalette::Window);

    Theme::instance().apply(ColourScheme::dark);
    const Colours& dark = Theme::coloursOf(ColourScheme::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Theme::darkPalette().color(QPalette::Window));
    EXPECT_EQ(errorColour(), dark.error);
    EXPECT_EQ(titleBarColour(), dark.brand);
    EXPECT_EQ(message.palette().color(QPalette::Window), dark.messageBackground);
    EXPECT_EQ(field->edit()->palette().color(QPalette::Base), Theme::darkPalette().color(QPalette::Window)) << "read-only shows the window colour";

    Theme::instance().apply(ColourScheme::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), lightWindow);
    EXPECT_EQ(errorColour(), Theme::coloursOf(ColourScheme::light).error);
    EXPECT_EQ(titleBarColour(), Theme::coloursOf(ColourScheme::light).brand);
    EXPECT_EQ(field->edit()->palette().color(QPalette::Base), lightWindow);
}

// Glyphs come from the font's outlines, drawn at the size and pixel ratio asked, in their tone's
// colour of the scheme shown.
TEST(GlyphIcons, AreDrawnSharpAtEveryScaleInTheirSchemeColour) {
    for (const ColourScheme scheme : {ColourScheme::light, ColourScheme::dark}) {
        Theme::instance().apply(scheme);
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            const QIcon icon = Icons::icon(glyphs::edit, Icons::Tone::danger);
            const QPixmap pixmap = icon.pixmap(QSize(24, 24), ratio);
            EXPECT_EQ(pixmap.size(), QSize(24, 24) * ratio) << ratio;
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
            const QImage image = pixmap.toImage();
            int opaque = 0;
            QColor drawn;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() == 255) {
                        ++opaque;
                        drawn = pixel;
                    }
            EXPECT_GT(opaque, image.width() * image.height() / 20) << "the glyph is drawn, at ratio " << ratio;
            EXPECT_EQ(drawn.rgb(), Theme::coloursOf(scheme).danger.rgb()) << ratio;
        }
    }
    Theme::instance().apply(ColourScheme::light);
}

// The build keeps only the glyphs glyphs.h names, in fonts renamed as their licence asks: each named
// glyph must have come through into the font that draws it.
TEST(GlyphIcons, EveryNamedGlyphIsInItsFont) {
    Icons::load();
    for (const Glyph& glyph : glyphs::all) {
        const QString resource = glyph.style == GlyphStyle::solid ? QStringLiteral(":/fonts/solid.ttf") : QStringLiteral(":/fonts/brands.ttf");
        const QRawFont font(QResource(resource).uncompressedData(), 16);
        ASSERT_TRUE(font.isValid()) << resource.toStdString();
        EXPECT_TRUE(font.supportsCharacter(glyph.codePoint)) << std::hex << quint32(glyph.codePoint);
        EXPECT_FALSE(font.familyName().contains(QLatin1String("Font Awesome"))) << font.familyName().toStdString();
    }
}

// Nothing is read until a size is drawn: the files are written after the icon is made.
TEST(PngIcons, ReadEachFileWhenASizeItServesIsFirstDrawn) {
    const QTemporaryDir dir;
    const auto path = [&](int side) { return dir.filePath(QStringLiteral("%1.png").arg(side)); };
    const QIcon icon = pngIcon({{16, path(16)}, {32, path(32)}});
    for (const auto& [side, colour] : {std::pair{16, QColor(Qt::red)}, std::pair{32, QColor(Qt::blue)}}) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path(side), "png"));
    }
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    const struct {
        QSize asked;
        QSize given;
        QColor colour;
    } cases[] = {
        {QSize(16, 16), QSize(16, 16), Qt::red},  {QSize(8, 8), QSize(8, 8), Qt::red},
        {QSize(20, 20), QSize(20, 20), Qt::blue}, {QSize(32, 32), QSize(32, 32), Qt::blue},
        {QSize(64, 64), QSize(32, 32), Qt::blue},
    };
    for (const auto& c : cases) {
        const QPixmap pixmap = icon.pixmap(c.asked);
        EXPECT_EQ(pixmap.size(), c.given) << c.asked.width();
        EXPECT_EQ(pixmap.toImage().pixelColor(0, 0), c.colour) << c.asked.width();
    }
}

#include "appearance_test.moc"
