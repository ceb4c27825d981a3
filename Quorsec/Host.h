#pragma once
// Everything a host application calls, in one include: the component, the action name of a menu
// command, form creation with the loaded notification, wiring a command to a handler that shows
// our errors instead of letting them reach the event loop, text and time conversions for what
// the component reports, the message hook that lets a host's tests answer our message boxes, and
// the store behind the component (SecurityStore()) with the errors its operations throw.

#include "Quorsec/MenuCaption.h"
#include "Quorsec/Quorsec.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/Click.h"
#include "platform/ui/FormCreation.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Text8.h"
#include "schema/DataFileMessages.h"
#include "schema/SecurityStore.h"
