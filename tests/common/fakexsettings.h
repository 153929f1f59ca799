#pragma once

#include <QByteArray>

struct xcb_connection_t;

// A desktop's X settings manager, as far as a program reading the settings
// sees one: while it lives, a window of its own owns _XSETTINGS_S0 and holds
// `settings` in _XSETTINGS_SETTINGS.
class FakeXSettingsManager
{
public:
    FakeXSettingsManager(const QByteArray &display, const QByteArray &settings);
    ~FakeXSettingsManager();
    FakeXSettingsManager(const FakeXSettingsManager &) = delete;
    FakeXSettingsManager &operator=(const FakeXSettingsManager &) = delete;

    // The selection is owned and the settings are on the window.
    bool isRunning() const { return m_running; }

private:
    xcb_connection_t *m_connection = nullptr;
    bool m_running = false;
};
