/*
 * Tests the end sound twice over: its WAV bytes are read directly, then SoundPlayer plays it on a
 * private sound server. The server is started once, before the tests, and shared by them, so its
 * list of begun streams grows from test to test. The playing tests therefore take that list's size
 * first and compare only the growth. Playing runs on its own time, so they wait for a stream to
 * show and for the player to stop.
 */
#include "common/soundserver.h"
#include "common/wait.h"
#include "ui/soundplayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

// The end sound as built and as heard: on a sound server of the test's own,
// whose only output plays to nothing.
class tst_SoundPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The process is pointed at the server only after it has started, and before a test makes a
    // player.
    void initTestCase();
    void endSoundIsOurShortToneAsBuilt();
    void endSoundPlaysOnceOnTheDefaultOutput();
    void missingSoundPlaysNothing();

private:
    // Puts the number of this process's streams on the given sink into count, and returns a text
    // of all streams seen, with any error, to explain a wait that fails.
    QString streamsOfOurs(const QString &sink, int *count) const;

    SoundServer m_server;
};

void tst_SoundPlayer::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    m_server.useInThisProcess();
}

QString tst_SoundPlayer::streamsOfOurs(const QString &sink, int *count) const
{
    QString error;
    const QList<SoundServer::Stream> streams = m_server.playbackStreams(&error);
    *count = 0;
    QStringList seen;
    for (const SoundServer::Stream &stream : streams) {
        seen << QStringLiteral("#%1 %2 (%3) on %4").arg(stream.index).arg(stream.application).arg(stream.pid).arg(stream.sink);
        // Both must match: a stream of another process, or one of ours on another sink, is listed
        // in the text but not counted.
        if (stream.pid == QCoreApplication::applicationPid() && stream.sink == sink)
            ++*count;
    }
    return QStringLiteral("streams: %1 %2").arg(seen.join(u", "), error);
}

void tst_SoundPlayer::endSoundIsOurShortToneAsBuilt()
{
    const QString path = soundFile(EndSoundName);
    QVERIFY2(!path.isEmpty(), "the end sound was not found in the build tree");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray wav = file.readAll();
    // A plain 16-bit PCM WAV, as every output takes it: its header, then the samples.
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    // Bytes 4 to 7, the RIFF size, are skipped.
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    QCOMPARE(u16(20), quint16(1));  // PCM
    QCOMPARE(u16(34), quint16(16)); // bits
    // Finding "data" at 36 means a 16-byte format chunk with nothing after it, which is what lets
    // the samples be read from byte 44 on.
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    const int rate = int(u32(24));
    const int channels = u16(22);
    // Two bytes a sample, counted over all channels: 88200 bytes are 44100 samples, which last one
    // second in mono at 44100 Hz, or half that in stereo.
    const qint64 samples = u32(40) / 2;
    // Must hold before the loop below, which trusts this count to stay within the file.
    QCOMPARE(qint64(wav.size()), 44 + samples * 2);
    const double seconds = double(samples) / channels / rate;
    QVERIFY2(seconds > 0.5 && seconds < 2.0, qPrintable(QString::number(seconds)));
    // Heard, never clipped, and ending in silence so that it ends without a click.
    int peak = 0;
    for (qint64 i = 0; i < samples; ++i)
        peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i))));
    // Widened to int before qAbs, a sample of -32768 gives 32768 and fails here like 32767 does.
    QVERIFY2(peak > 8000 && peak < 32767, qPrintable(QString::number(peak)));
    QCOMPARE(qFromLittleEndian<qint16>(wav.constData() + wav.size() - 2), qint16(0));
}

void tst_SoundPlayer::endSoundPlaysOnceOnTheDefaultOutput()
{
    const QList<int> before = m_server.streamsBegun();
    SoundPlayer player(soundFile(EndSoundName));
    // Watching starts before play(), so the change to playing is not missed.
    QSignalSpy playing(&player, &SoundPlayer::playingChanged);
    player.play();
    int ours = 0;
    WAIT_OK([&] {
        const QString seen = streamsOfOurs(QStringLiteral("null"), &ours);
        // An empty text ends the wait; until then the streams seen are the reason given.
        return ours == 1 ? QString() : seen;
    });
    // Once: it ends by itself, a single stream in all.
    WAIT_VERIFY2(!player.isPlaying() && !playing.isEmpty(), "the sound never ended");
    QCOMPARE(m_server.streamsBegun().size(), before.size() + 1);
    QCOMPARE(playing.first().at(0).toBool(), true);
    QCOMPARE(playing.last().at(0).toBool(), false);
}

void tst_SoundPlayer::missingSoundPlaysNothing()
{
    // A stream might begin some time after play() returns, so isPlaying() alone would prove
    // little. The real sound played last gives a stray stream time to show, and the count at the
    // end would then be more than one higher.
    const QList<int> before = m_server.streamsBegun();
    SoundPlayer missing(QStringLiteral("/nonexistent/times-up.wav"));
    missing.play();
    SoundPlayer none{QString()};
    none.play();
    QVERIFY(!missing.isPlaying());
    // A sound played after them is the only one heard.
    SoundPlayer player(soundFile(EndSoundName));
    player.play();
    WAIT_VERIFY2(m_server.streamsBegun().size() > before.size(), "the sound after them was not heard");
    WAIT_VERIFY2(!player.isPlaying(), "the sound never ended");
    QCOMPARE(m_server.streamsBegun().size(), before.size() + 1);
}

QTEST_GUILESS_MAIN(tst_SoundPlayer)
#include "tst_soundplayer.moc"
