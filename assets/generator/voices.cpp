/*
 * Builds every voice clip in three stages. First it reads the speaker table and then the voice
 * table, both tab-separated. Next, three worker threads share one atomic index, and each thread
 * takes the next line, makes or reuses a WAV file in the cache, and copies it into each listed
 * program folder. Finally, only when no thread failed, it writes the stamp. Clips come from
 * espeak-ng's WAV output, trimmed and normalised by Finish, or, when espeak-ng is absent, from
 * Tone. Either way every clip peaks at kPeak.
 */
#include "generator/voices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "generator/output.h"

namespace voices {
namespace {

// Sample rate of the tones, and the starting value of the rate for espeak-ng clips; for those,
// ParseWav overwrites it with the rate in the WAV header.
constexpr int kRate = 22050;

// The peak of every clip, as a fraction of full scale: about -6.4 dBFS, so that two clips
// playing at once (the saver's typing sound under a spoken line) stay below full scale, with
// room for the overshoot of the server's resampler. The same for every clip keeps the voices'
// loudness relative to each other.
constexpr double kPeak = 0.48;

// One row of the speaker table: columns 1 to 4 in order. The key in the speakers map is column 0.
// The tone is the base frequency used only when espeak-ng is missing.
struct Speaker {
    QString voice;
    int pitch = 50;
    int speed = 160;
    double tone = 440;  // Hz, for the tone stand-in
};

// One row of the voice table. Columns are read as number, speaker, programs (comma-separated),
// file and text. lineNo is the 1-based row number, counting skipped rows, as used in error
// messages.
struct Line {
    int lineNo = 0;
    QString number, speaker, text, file;
    QStringList programs;
};

// On a failed open it sets error and returns no rows, so the caller's loop simply runs zero times.
// Make reports the error only after both tables have been read.
QStringList ReadRows(const QString& path, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path;
        return {};
    }
    return QString::fromUtf8(f.readAll()).split('\n');
}

// Searches for the first "fmt " and "data" tags anywhere in the bytes, not by walking chunks. The
// rate is read little-endian from bytes 12 to 14 after the "fmt " tag. If either tag is missing,
// the result is an empty vector and rate is left as it was.
std::vector<std::int16_t> ParseWav(const QByteArray& b, int& rate) {
    std::vector<std::int16_t> out;
    const int data = b.indexOf("data");
    const int fmt = b.indexOf("fmt ");
    if (data < 0 || fmt < 0 || b.size() < data + 8) return out;
    rate = int(static_cast<unsigned char>(b[fmt + 12]) | (static_cast<unsigned char>(b[fmt + 13]) << 8) |
               (static_cast<unsigned char>(b[fmt + 14]) << 16));
    // Every byte pair after the 8-byte data header, up to the end of the buffer, becomes one
    // signed 16-bit little-endian sample; the chunk's length field is not consulted.
    for (int i = data + 8; i + 1 < b.size(); i += 2)
        out.push_back(std::int16_t(static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8)));
    return out;
}

// Trims silence at both ends (keeping 5 ms before the first sound), normalises the peak to
// kPeak and softens the two ends against clicks.
std::vector<std::int16_t> Finish(std::vector<std::int16_t> s, int rate) {
    // An all-zero clip (peak 0) is returned untouched, which also avoids dividing by zero in the
    // gain below.
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    if (peak == 0) return s;
    // Samples below 1/50 of the peak, but never below 64, count as silence. For a peak of 20000
    // the threshold is 400.
    const int threshold = std::max(64, peak / 50);
    std::size_t first = 0, last = s.size();
    while (first < s.size() && std::abs(int(s[first])) < threshold) ++first;
    while (last > first && std::abs(int(s[last - 1])) < threshold) --last;
    // At 22050 Hz the lead is 110 samples and the tail is 661, so 30 ms of decay is kept after the
    // last loud sample as well.
    const std::size_t lead = std::size_t(rate) * 5 / 1000, tail = std::size_t(rate) * 30 / 1000;
    first = first > lead ? first - lead : 0;
    last = std::min(s.size(), last + tail);
    std::vector<std::int16_t> out(s.begin() + std::ptrdiff_t(first), s.begin() + std::ptrdiff_t(last));
    // Scales the loudest sample to kPeak of full scale. For a peak of 20000 the gain is 0.48 ×
    // 32767 / 20000 ≈ 0.786.
    const double gain = kPeak * 32767.0 / peak;
    // A 3 ms linear fade, 66 samples at 22050 Hz, at each end; clips shorter than two fades are
    // faded throughout.
    const std::size_t fade = std::size_t(rate) * 3 / 1000;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double v = out[i] * gain;
        if (i < fade) v *= double(i) / fade;
        if (out.size() - i <= fade) v *= double(out.size() - i) / fade;
        out[i] = std::int16_t(std::clamp(std::lround(v), -32767L, 32767L));
    }
    return out;
}

// Produces ms × 22050 / 1000 samples of a sine already at kPeak. For that reason these tones skip
// Finish.
std::vector<std::int16_t> Tone(double hz, int ms) {
    std::vector<std::int16_t> s(std::size_t(kRate) * std::size_t(ms) / 1000);
    // 220 samples, that is 10 ms, of linear ramp in and out against clicks.
    const std::size_t edge = std::size_t(kRate) / 100;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double env = 1.0;
        if (i < edge) env = double(i) / edge;
        if (s.size() - i < edge) env = double(s.size() - i) / edge;
        s[i] = std::int16_t(std::lround(kPeak * 32767 * env * std::sin(2 * M_PI * hz * double(i) / kRate)));
    }
    return s;
}

}  // namespace

int Make(const QString& tablePath, const QString& speakersPath, const QString& suiteRoot, const QString& cacheDir,
         const QString& stamp) {
    QString error;
    std::map<QString, Speaker> speakers;
    // Speakers are read before the voice table because each voice row is checked against this map.
    for (const QString& row : ReadRows(speakersPath, error)) {
        if (row.trimmed().isEmpty() || row.startsWith('#')) continue;
        const QStringList c = row.split('\t');
        if (c.size() < 5) {
            std::fprintf(stderr, "asset_generator: %s: bad speaker row: %s\n", qPrintable(speakersPath), qPrintable(row));
            return 1;
        }
        speakers[c[0]] = {c[1], c[2].toInt(), c[3].toInt(), c[4].toDouble()};
    }
    std::vector<Line> lines;
    int n = 0;
    for (const QString& row : ReadRows(tablePath, error)) {
        ++n;
        if (row.trimmed().isEmpty() || row.startsWith('#')) continue;
        const QStringList c = row.split('\t');
        // A row needs exactly five columns and a known speaker; otherwise nothing is generated and
        // the exit code is 1.
        if (c.size() != 5 || !speakers.count(c[1])) {
            std::fprintf(stderr, "asset_generator: %s:%d: bad voice row\n", qPrintable(tablePath), n);
            return 1;
        }
        lines.push_back({n, c[0], c[1], c[4].trimmed(), c[3], c[2].split(',', Qt::SkipEmptyParts)});
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "asset_generator: %s\n", qPrintable(error));
        return 1;
    }
    // A missing espeak-ng is not an error: every clip becomes a tone, and those tones are cached
    // under keys that begin with "tone|".
    const QString espeak = QStandardPaths::findExecutable("espeak-ng");
    if (espeak.isEmpty())
        std::fprintf(stderr, "asset_generator: espeak-ng not found; the voices are made as short tones instead\n");
    QDir().mkpath(cacheDir);

    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex log;
    auto work = [&] {
        // Each thread claims indices from the shared counter, so every line is done by exactly one
        // thread. Once any thread sets failed, the others stop before their next line.
        for (std::size_t i = next++; i < lines.size() && !failed; i = next++) {
            const Line& l = lines[i];
            const Speaker& sp = speakers[l.speaker];
            // The key holds everything that changes the sound: method, voice, pitch, speed, tone,
            // number, text and kPeak. A change to any of them gives a new cache file. The file
            // name and the programs are not in the key, so moving a line reuses its clip.
            const QString key = (espeak.isEmpty() ? "tone|" : "espeak-ng|") + sp.voice + "|" + QString::number(sp.pitch) +
                                "|" + QString::number(sp.speed) + "|" + QString::number(sp.tone) + "|" + l.number +
                                "|" + l.text + "|peak " + QString::number(kPeak);
            const QString cached = cacheDir + "/" +
                QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()) + ".wav";
            QByteArray wav;
            QFile cf(cached);
            // A cache file that is missing or empty counts as absent, and the clip is made again.
            if (cf.open(QIODevice::ReadOnly)) wav = cf.readAll();
            if (wav.isEmpty()) {
                std::vector<std::int16_t> samples;
                int rate = kRate;
                if (espeak.isEmpty()) {
                    // Distinct per number, about as long as the line would be.
                    const double hz = sp.tone * std::pow(2.0, (l.number.toInt() % 12) / 12.0);
                    // 90 ms per character plus 120 ms, clamped to 200..3000 ms. A 10-character
                    // line lasts 1020 ms.
                    samples = Tone(hz, std::clamp(int(l.text.size()) * 90 + 120, 200, 3000));
                } else {
                    QProcess proc;
                    proc.start(espeak, {"-v", sp.voice, "-p", QString::number(sp.pitch), "-s",
                                        QString::number(sp.speed), "--stdout", l.text});
                    // A run that does not finish within 60 s, or that exits non-zero, fails the
                    // whole build.
                    if (!proc.waitForFinished(60000) || proc.exitCode() != 0) {
                        std::lock_guard<std::mutex> g(log);
                        std::fprintf(stderr, "asset_generator: espeak-ng failed on voice %s\n", qPrintable(l.number));
                        failed = true;
                        return;
                    }
                    samples = Finish(ParseWav(proc.readAllStandardOutput(), rate), rate);
                }
                wav = output::WavBytes(samples, rate);
                output::WriteFile(cached, wav);
            }
            for (const QString& prog : l.programs) {
                if (!output::WriteFile(suiteRoot + "/" + prog + "/" + l.file, wav)) {
                    std::lock_guard<std::mutex> g(log);
                    std::fprintf(stderr, "asset_generator: cannot write %s/%s\n", qPrintable(prog), qPrintable(l.file));
                    failed = true;
                    return;
                }
            }
        }
    };
    std::vector<std::thread> threads;
    // Three workers; the captures by reference stay valid because every thread is joined before
    // Make returns.
    for (int t = 0; t < 3; ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    if (failed) return 1;
    // The stamp records how many voice rows were read, and it is only written after every clip was
    // placed.
    return output::WriteFile(stamp, QByteArray::number(qulonglong(lines.size())) + " voices\n", false) ? 0 : 1;
}

}  // namespace voices
