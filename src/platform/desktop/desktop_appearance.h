#pragma once

#include "platform/logging.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

class QDBusVariant;

namespace corvane {

enum class ColourScheme { light, dark };

// The desktop's preference for light or dark, read from the XDG desktop portal's appearance setting
// and followed as it changes. Where no portal answers, GTK_THEME's dark variant ("Adwaita:dark")
// says dark, and light is the rest.
class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    // A portal that has not answered by then is taken as absent; start-up never waits on it.
    static constexpr std::chrono::milliseconds answerDeadline{2000};

    explicit DesktopAppearance(QObject* parent = nullptr);

    ColourScheme scheme() const { return _scheme; }
    // Asks the portal once and from then on follows its changes; the fallback holds meanwhile.
    QCoro::Task<> start();

    // The portal's "color-scheme" value: 1 prefers dark; 0 (no preference) and 2 prefer light.
    static ColourScheme fromPortalValue(uint value) { return value == 1 ? ColourScheme::dark : ColourScheme::light; }
    static ColourScheme fallback();

Q_SIGNALS:
    void schemeChanged(corvane::ColourScheme scheme);

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void take(ColourScheme scheme);

    ColourScheme _scheme = fallback();
    Logger _log{"DesktopAppearance"};
};

} // namespace corvane
