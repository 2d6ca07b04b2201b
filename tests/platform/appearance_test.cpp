#include "platform/desktop_appearance.h"
#include "platform/widgets/icons.h"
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
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

const char* const portalName = "org.freedesktop.portal.Desktop";

// A desktop portal on this test's own session bus, answering the appearance setting as told.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    FakePortal(uint value, bool readOneKnown) : _value(value), _readOneKnown(readOneKnown) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        EXPECT_TRUE(bus.registerService(QString::fromLatin1(portalName))) << "another process owns the portal's name";
    }
    ~FakePortal() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QString::fromLatin1(portalName));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }
    void change(uint value) {
        _value = value;
        Q_EMIT SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), QDBusVariant(value));
    }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key, const QDBusMessage& message) {
        if (!_readOneKnown || group != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme")) {
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne")));
            return {};
        }
        return QDBusVariant(_value);
    }
    // Older portals wrap the value once more.
    QDBusVariant Read(const QString&, const QString&) { return QDBusVariant(QVariant::fromValue(QDBusVariant(_value))); }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    uint _value;
    bool _readOneKnown;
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
    struct Case {
        const char* name;
        std::optional<uint> portalValue;
        bool readOneKnown;
        const char* gtkTheme;
        ColourScheme expected;
    };
    const Case cases[] = {
        {"portal prefers dark", 1, true, "", ColourScheme::dark},
        {"portal has no preference", 0, true, "Adwaita:dark", ColourScheme::light},
        {"portal prefers light", 2, true, "", ColourScheme::light},
        {"older portal, value wrapped twice", 1, false, "", ColourScheme::dark},
        {"no portal, a dark GTK theme", std::nullopt, true, "Adwaita:dark", ColourScheme::dark},
        {"no portal, nothing said", std::nullopt, true, "", ColourScheme::light},
    };
    for (const Case& c : cases) {
        qputenv("GTK_THEME", c.gtkTheme);
        std::unique_ptr<FakePortal> portal;
        if (c.portalValue)
            portal = std::make_unique<FakePortal>(*c.portalValue, c.readOneKnown);
        DesktopAppearance appearance;
        EXPECT_EQ(schemeAfterStart(appearance), c.expected) << c.name;
    }
    qunsetenv("GTK_THEME");

    // One test, not two: tests run in parallel on one session bus, where only one can own the portal's name.
    FakePortal portal(2, true);
    DesktopAppearance appearance;
    ASSERT_EQ(schemeAfterStart(appearance), ColourScheme::light);
    std::vector<ColourScheme> told;
    QObject::connect(&appearance, &DesktopAppearance::schemeChanged, [&](ColourScheme scheme) { told.push_back(scheme); });
    portal.change(1);
    EXPECT_TRUE(waitUntil([&] { return appearance.scheme() == ColourScheme::dark; }));
    portal.change(1);
    portal.change(0);
    EXPECT_TRUE(waitUntil([&] { return appearance.scheme() == ColourScheme::light; }));
    EXPECT_EQ(told, (std::vector<ColourScheme>{ColourScheme::dark, ColourScheme::light}));
}

// Text the application draws keeps 4.5:1 against what it stands on, in both schemes.
TEST(ColourSchemes, EveryTextKeepsItsContrast) {
    for (const ColourScheme scheme : {ColourScheme::light, ColourScheme::dark}) {
        const QPalette palette = scheme == ColourScheme::dark ? Theme::darkPalette() : Theme::lightPalette(QApplication::palette());
        const Colours& colours = Theme::coloursOf(scheme);
        const char* schemeName = scheme == ColourScheme::dark ? "dark" : "light";
        const struct {
            const char* name;
            QColor text;
            QColor background;
        } pairs[] = {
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
        for (const auto& pair : pairs)
            EXPECT_GE(Theme::contrast(pair.text, pair.background), 4.5)
                << schemeName << ", " << pair.name << ": " << pair.text.name().toStdString() << " on " << pair.background.name().toStdString();
    }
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
            const QIcon icon = Icons::icon(Icons::Style::solid, 0xf303, Icons::Tone::danger);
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

#include "appearance_test.moc"
