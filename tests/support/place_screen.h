// place_screen.h -- a screen that says only where it is, for the stack of running screens
#pragma once

#include "script/screen.h"

namespace vizido::test {

class PlaceScreen : public Screen {
 public:
  explicit PlaceScreen(Place place) : m_place(place) {}

 private:
  Place Where() const override { return m_place; }
  Step Frame(const ScreenInput&) override { return Step::Stay; }
  Place m_place;
};

}  // namespace vizido::test
