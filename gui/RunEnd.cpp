/*
 * Holds the run-ending mark in one flag private to this file.
 */
#include "gui/RunEnd.h"

namespace gui {

namespace {

bool g_ending = false;

}  // namespace

void SetRunEnding(bool ending) { g_ending = ending; }

bool RunEnding() { return g_ending; }

}  // namespace gui
