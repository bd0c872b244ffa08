/*
 * Gathers every program's picture list into one constant table keyed by program id, so code that
 * has only an id string can reach that program's entries. Each list comes from its own header
 * included above, and both the header and the row below are needed for a new program.
 */
#pragma once
// Every program's picture list, by program id. A later program adds its list here.
#include <span>
#include <string_view>

#include "assets/lists/carapino.h"
#include "assets/lists/codrixa.h"
#include "assets/lists/diarvo.h"
#include "assets/lists/fikkaro.h"
#include "assets/lists/kendrilo.h"
#include "assets/lists/lumasol.h"
#include "assets/lists/pestivo.h"
#include "assets/lists/portelle.h"
#include "assets/lists/mirevane.h"
#include "assets/lists/murivex.h"
#include "assets/lists/tessavel.h"
#include "assets/lists/vinoreo.h"
#include "assets/lists/yumorin.h"

namespace assets::lists {

// One row of the table: the id and a span viewing that program's inline constexpr array, which has
// static storage, so the span stays valid for the whole run.
struct ProgramPictures {
    std::string_view program;
    std::span<const PictureEntry> pictures;
};

// Thirteen rows, not in alphabetical order, so a lookup by id must compare names rather than rely
// on position.
inline constexpr ProgramPictures kPrograms[] = {
    {"tessavel", kTessavel},
    {"lumasol", kLumasol},
    {"codrixa", kCodrixa},
    {"fikkaro", kFikkaro},
    {"pestivo", kPestivo},
    {"kendrilo", kKendrilo},
    {"vinoreo", kVinoreo},
    {"mirevane", kMirevane},
    {"carapino", kCarapino},
    {"yumorin", kYumorin},
    {"diarvo", kDiarvo},
    {"portelle", kPortelle},
    {"murivex", kMurivex},
};

}  // namespace assets::lists
