#pragma once
#include <QString>

namespace voices {

// Makes every voice of the table into "<suite-root>/<program>/<file>" for each of its programs,
// with espeak-ng (short distinct tones where it is missing); clips are kept in the cache folder
// by the hash of their text and speaker, so only changed lines are spoken again. Writes the
// stamp last. Returns the process exit code.
int Make(const QString& table, const QString& speakers, const QString& suiteRoot, const QString& cacheDir,
         const QString& stamp);

}  // namespace voices
