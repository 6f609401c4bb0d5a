#pragma once
// The application's object graph under its former name.
#include "app/wiring/VeltoApp.h"

namespace velto::app::wiring {
using AppGraph = VeltoApp;
}
