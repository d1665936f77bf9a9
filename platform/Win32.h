// Every call of the Win32-shaped layer's core (the registry has its own header, platform/Registry.h).
#pragma once

#include "platform/Hooks.h"
#include "platform/Library.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/System.h"
#include "platform/WinTypes.h"
