/*
 * Gives access to frmClock's window definition, which is built only once.
 */
#pragma once
#include "platform/forms/form.h"

namespace tessavel {
const platform::FormDef& FrmClockDef();
}
