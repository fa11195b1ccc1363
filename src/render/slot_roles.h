// slot_roles.h -- the 300 sprite slots of the stage by what they hold
//
// Slots are drawn in order, so a role's number is also its depth. Where two
// roles share a slot, they never show at once; the asserts below say so.
#pragma once

namespace vizido::slot {

inline constexpr int kCount = 300;

// The stage: background, overlays, characters and their cross-fade spares.
inline constexpr int kBackground = 0;
inline constexpr int kOverlays[3] = {2, 4, 6};
inline constexpr int kLoose = 8;  // layer -4: a picture without a record
inline constexpr int kCharacters[3] = {10, 12, 14};
inline constexpr int kEventPicture = 16;
inline constexpr int kSnapshot = 18;  // the captured stage of trans_sp4 and fade_sp4
// Slots below this follow the camera offset; of those, the ones below
// kBackgroundSlots move a third as far in a shake.
inline constexpr int kCameraSlots = 29;
inline constexpr int kBackgroundSlots = 10;
inline constexpr int kDarkening = 29;  // novel mode's darkening over the stage
// Slots below this are zoomed and captured.
inline constexpr int kStageSlots = 30;

// The message window.
inline constexpr int kFirstWindow = 30;
inline constexpr int kBoard = 30;  // the window's colour, under picture and text
inline constexpr int kWindowPicture = 31;
inline constexpr int kWindowFrame = 32;
inline constexpr int kTextSurface = 33;
inline constexpr int kMessageText = 34;
inline constexpr int kNameBox = 41;
inline constexpr int kNameFrame = 42;
inline constexpr int kNameSurface = 43;
inline constexpr int kFirstButton = 51;
// The affection display's bar and frame (the affection commands draw them).
inline constexpr int kAffectionBar = 62;
inline constexpr int kAffectionFrame = 64;
inline constexpr int kLastButton = 59;
inline constexpr int kWaitIcon = 79;
inline constexpr int kLastWindow = 79;

// The backlog screen, over the window it hides; its overlay takes the wait icon's
// slot, which is hidden while the screen shows.
inline constexpr int kBacklogOverlay = 79;
inline constexpr int kBacklogText = 80;  // the page's text holder
inline constexpr int kBacklogBoard = 81;
inline constexpr int kBacklogNameBoard = 82;
inline constexpr int kBacklogWindow = 83;
inline constexpr int kBacklogWindowFrame = 84;
inline constexpr int kBacklogTextSurface = 85;
inline constexpr int kBacklogNameBox = 91;
inline constexpr int kBacklogNameFrame = 92;
inline constexpr int kBacklogNameSurface = 93;
inline constexpr int kBacklogScratch = 94;
inline constexpr int kBacklogVoice = 101;
inline constexpr int kBacklogContinue = 102;
inline constexpr int kBacklogOlder = 103;
inline constexpr int kBacklogNewer = 104;
inline constexpr int kBacklogTop = 105;
inline constexpr int kBacklogBottom = 106;
inline constexpr int kBacklogHighlight = 111;
inline constexpr int kBacklogCounter = 129;
// Slots of system screens that the backlog hides and shows again (a choice's among them).
inline constexpr int kFirstScreenSlot = 130;
inline constexpr int kLastScreenSlot = 189;
// A choice, ten options at most: an invisible hit area over each option's
// text, the highlight bar, the option bars and the option texts. The extras
// screens use these slots too, never during a choice.
inline constexpr int kMaxChoices = 10;
inline constexpr int kChoiceHitAreas = 130;
inline constexpr int kChoiceHighlight = 140;
inline constexpr int kChoiceBars = 150;
inline constexpr int kChoiceTexts = 180;

// System screens, notices and the debug read-out.
inline constexpr int kFastForwardIndicator = 298;  // "cg\_Skip" while skipping to a choice
inline constexpr int kTransitionCover = 298;       // covers the stage during a stage fade
inline constexpr int kTop = 299;                   // notices; always animates
inline constexpr int kFrameRate = 299;             // the debug frame-rate read-out

// A stage fade never runs during fast-forward, which draws nothing.
static_assert(kFastForwardIndicator == kTransitionCover);
// The read-out is shown only in debug mode, where notices yield to it.
static_assert(kFrameRate == kTop);
static_assert(kDarkening == kCameraSlots && kStageSlots == kFirstWindow);
static_assert(kTop == kCount - 1);
static_assert(kBacklogOverlay == kWaitIcon);
static_assert(kChoiceHitAreas >= kFirstScreenSlot &&
              kChoiceTexts + kMaxChoices - 1 <= kLastScreenSlot);
static_assert(kChoiceHitAreas + kMaxChoices <= kChoiceHighlight &&
              kChoiceBars + kMaxChoices <= kChoiceTexts && kChoiceTexts + kMaxChoices < 230);

}  // namespace vizido::slot
