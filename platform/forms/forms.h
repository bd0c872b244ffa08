#pragma once
// The forms run time in one include.
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/events.h"
#include "platform/forms/file_dialog.h"
#include "platform/forms/file_drop.h"
#include "platform/forms/form.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/resources.h"
