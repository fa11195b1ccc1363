// options_rows.h -- the options dialog's controls in layout order
#pragma once

#include <span>

#include "forms/form.h"

namespace vizido::forms {

// A control of the dialog; holders come before what they hold.
struct OptionRow {
  const char* name;
  ControlKind kind;
  const char* parent = "";
  const char* group = "";  // radios
  int minimum = 0, maximum = 0;
};

std::span<const OptionRow> OptionRows();

}  // namespace vizido::forms
