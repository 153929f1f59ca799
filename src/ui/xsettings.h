#pragma once

#include <QByteArray>

#include <optional>

// The X settings that a desktop's settings manager publishes (GNOME's and
// Xfce's among them): the owner of the selection _XSETTINGS_S<screen> keeps
// them in its property _XSETTINGS_SETTINGS, in the freedesktop.org XSETTINGS
// format.

// The integer setting `name` in `settings`, the property's bytes; nothing
// when it is not there, is not an integer or the bytes are malformed.
std::optional<qint32> xsettingsInteger(const QByteArray &settings, const QByteArray &name);

// Whether the desktop asks for reduced animation: Gtk/EnableAnimations
// published as off. Not published is not asked.
bool xsettingsAskCalm(const QByteArray &settings);

// Where the settings come from, so that tests can hand in their own.
class XSettingsSource
{
public:
    virtual ~XSettingsSource();
    // The property's bytes, or nothing when no manager runs.
    virtual QByteArray settings() = 0;
};

// The settings manager of the display's default screen, asked once through
// a connection of its own (X only).
class DisplayXSettings final : public XSettingsSource
{
public:
    // `display` as in DISPLAY; empty for DISPLAY itself.
    explicit DisplayXSettings(const QByteArray &display = {});
    QByteArray settings() override;

private:
    QByteArray m_display;
};
