// command_table.cpp -- the command words in the order they are matched
#include "script/command_table.h"

#include <unordered_map>

#include "audio/channel_roles.h"

namespace vizido {
namespace {

using F = CommandFamily;
using M = FixedMode;
using namespace channel;

// clang-format off
constexpr CommandRow kTable[] = {
    {.word = "msg", .family = F::Message, .args = "w", .waits = true, .usage = "TEXT", .about = "adds TEXT to the page, as a text line does"},
    {.word = "minigame", .family = F::Ignored, .about = "accepted and ignored"},
    {.word = "msg2", .family = F::Message2, .args = "w", .usage = "NAME", .about = "the speaker's name in the name box for the next page"},
    {.word = "set_read_mode", .family = F::SetReadMode, .args = "n", .usage = "VALUE", .about = "F2023 := VALUE; nonzero turns read tracking off for scripts loaded afterwards"},
    {.word = "bg", .family = F::Background, .args = "pw", .waits = true, .usage = "PICTURE MODE", .about = "background at (-100, 0) with the transition MODE (FADE_NONE, FADE_IN, FADE_CROSS, FADE_SET, FADE_OUT, ...)"},
    {.word = "bg1", .family = F::BackgroundLayer, .layer = 1, .mode = M::FadeNone, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "background alone, no transition; sprites and overlays are cleared"},
    {.word = "bg1_fi", .family = F::BackgroundLayer, .layer = 1, .mode = M::FadeIn, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "background alone, faded in (the stage fades out first)"},
    {.word = "bg1_cf", .family = F::BackgroundLayer, .layer = 1, .mode = M::FadeCross, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "background alone, cross-faded together with the sprites"},
    {.word = "bg1_mi", .family = F::BackgroundLayer, .layer = 1, .mode = M::MosaicIn, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "background alone, with a mosaic in"},
    {.word = "bg1_", .family = F::BackgroundLayer, .layer = 1, .mode = M::FadeSet, .args = "p", .waits = true, .usage = "PICTURE", .about = "background alone, set without a transition"},
    {.word = "bg2", .family = F::BackgroundLayer, .layer = 2, .mode = M::FadeNone, .undims = true, .args = "pp", .waits = true, .usage = "PICTURE SPRITE", .about = "background and one sprite at the centre position, no transition"},
    {.word = "bg2_fi", .family = F::BackgroundLayer, .layer = 2, .mode = M::FadeIn, .undims = true, .args = "pp", .waits = true, .usage = "PICTURE SPRITE", .about = "background and one sprite at the centre position, faded in"},
    {.word = "bg3", .family = F::BackgroundLayer, .layer = 3, .mode = M::FadeNone, .undims = true, .args = "ppp", .waits = true, .usage = "PICTURE LEFT RIGHT", .about = "background and sprites at the left and right positions, no transition"},
    {.word = "bg3_fi", .family = F::BackgroundLayer, .layer = 3, .mode = M::FadeIn, .undims = true, .args = "ppp", .waits = true, .usage = "PICTURE LEFT RIGHT", .about = "background and sprites at the left and right positions, faded in"},
    {.word = "bg4_fi", .family = F::BackgroundLayer, .layer = 4, .mode = M::FadeIn, .undims = true, .args = "pppp", .waits = true, .usage = "PICTURE LEFT CENTRE RIGHT", .about = "background and three sprites at left-of-three, centre and right-of-three, faded in"},
    {.word = "ev", .family = F::Event, .args = "pw", .waits = true, .usage = "PICTURE MODE", .about = "event picture (800 x 600) at (0, 0) with the transition MODE"},
    {.word = "ev1", .family = F::Event, .mode = M::FadeNone, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "event picture, no transition"},
    {.word = "ev1_fi", .family = F::Event, .mode = M::FadeIn, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "event picture, faded in"},
    {.word = "ev1_cf", .family = F::Event, .mode = M::FadeCross, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "event picture, cross-faded"},
    {.word = "ev1_", .family = F::Event, .mode = M::FadeSet, .args = "p", .waits = true, .usage = "PICTURE", .about = "event picture, set without a transition"},
    {.word = "exchg", .family = F::Exchange, .args = "nn", .usage = "A B", .about = "swaps what layers A and B show (their saved records stay)"},
    {.word = "sp", .family = F::Sprite, .position = kCentre, .args = "npw", .waits = true, .usage = "N PICTURE MODE", .about = "sprite N + 1 (0 is sprite 1) at the centre position with the transition MODE"},
    {.word = "spl", .family = F::Sprite, .position = kLeft, .args = "npw", .waits = true, .usage = "N PICTURE MODE", .about = "sprite N + 1 at the left position with the transition MODE"},
    {.word = "spr", .family = F::Sprite, .position = kRight, .args = "npw", .waits = true, .usage = "N PICTURE MODE", .about = "sprite N + 1 at the right position with the transition MODE"},
    {.word = "sp_loop", .family = F::SpriteLoop, .args = "nnw", .usage = "N SPEED MODE", .about = "frame animation of layer N: LOOP cycles, LOOP_NONE plays once, LOOP_STOP stops; SPEED is the frame delay (1-127)"},
    {.word = "sp_wait", .family = F::SpriteWait, .undims = true, .args = "n", .waits = true, .usage = "N", .about = "waits until layer N's picture shows its last frame"},
    {.word = "set_hsv", .family = F::SetHsv, .args = "nnn", .usage = "H S V", .about = "hue, saturation and value shift of sprites loaded afterwards"},
    {.word = "set_rgb2", .family = F::SetRgb, .args = "nnn", .usage = "R G B", .about = "colour tint (percent change of red, green, blue) of sprites loaded afterwards"},
    {.word = "set_rgb_ex1", .family = F::SetRgb, .variant = 1, .args = "nnn", .usage = "R G B", .about = "tint preset 1, which [BackgroundTint] in GameData.ini gives backgrounds"},
    {.word = "set_rgb_ex2", .family = F::SetRgb, .variant = 2, .args = "nnn", .usage = "R G B", .about = "tint preset 2"},
    {.word = "set_rgb_ex3", .family = F::SetRgb, .variant = 3, .args = "nnn", .usage = "R G B", .about = "tint preset 3"},
    {.word = "spx_", .family = F::FreeSprite, .args = "pnwww", .waits = true, .usage = "PICTURE N VX VY LOOP", .about = "layer N shows PICTURE at (-100, 0) drifting VX, VY pixels a frame; LOOP wraps round, NOLOOP does not"},
    {.word = "sp4_", .family = F::NumberedSprite, .layer = 4, .mode = M::FadeSet, .args = "p", .waits = true, .usage = "PICTURE", .about = "PICTURE on the snapshot layer over the stage, at once"},
    {.word = "sp1", .family = F::NumberedSprite, .layer = 1, .mode = M::FadeNone, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "sprite 1 alone at the centre position, no transition"},
    {.word = "sp1_fi", .family = F::NumberedSprite, .layer = 1, .mode = M::FadeIn, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "sprite 1 alone at the centre position, faded in"},
    {.word = "sp1_cf", .family = F::NumberedSprite, .layer = 1, .mode = M::FadeCross, .undims = true, .args = "p", .waits = true, .usage = "PICTURE", .about = "sprite 1 alone at the centre position, cross-faded"},
    {.word = "sp1_", .family = F::NumberedSprite, .layer = 1, .mode = M::FadeSet, .args = "p", .waits = true, .usage = "PICTURE", .about = "sprite 1 alone at the centre position, set without a transition"},
    {.word = "sp2", .family = F::NumberedSprite, .layer = 2, .mode = M::FadeNone, .undims = true, .args = "pp", .waits = true, .usage = "LEFT RIGHT", .about = "sprites 1 and 2 at the left and right positions, no transition"},
    {.word = "sp2_fi", .family = F::NumberedSprite, .layer = 2, .mode = M::FadeIn, .undims = true, .args = "pp", .waits = true, .usage = "LEFT RIGHT", .about = "sprites 1 and 2 at the left and right positions, faded in"},
    {.word = "sp2_cf", .family = F::NumberedSprite, .layer = 2, .mode = M::FadeCross, .undims = true, .args = "pp", .waits = true, .usage = "LEFT RIGHT", .about = "sprites 1 and 2 at the left and right positions, cross-faded (an unchanged sprite stays)"},
    {.word = "sp2_", .family = F::NumberedSprite, .layer = 2, .mode = M::FadeSet, .args = "pp", .waits = true, .usage = "LEFT RIGHT", .about = "sprites 1 and 2 at the left and right positions, set without a transition"},
    {.word = "sp3", .family = F::NumberedSprite, .layer = 3, .mode = M::FadeNone, .args = "ppp", .waits = true, .usage = "LEFT CENTRE RIGHT", .about = "three sprites at left-of-three, centre and right-of-three, no transition"},
    {.word = "sp3_cf", .family = F::NumberedSprite, .layer = 3, .mode = M::FadeCross, .undims = true, .args = "ppp", .waits = true, .usage = "LEFT CENTRE RIGHT", .about = "three sprites, cross-faded (an unchanged sprite stays)"},
    {.word = "sp3_", .family = F::NumberedSprite, .layer = 3, .mode = M::FadeSet, .args = "ppp", .waits = true, .usage = "LEFT CENTRE RIGHT", .about = "three sprites, set without a transition"},
    // Fades: variant 1 for the sprites, 0 for the stage.
    {.word = "sp_fade", .family = F::Fade, .variant = 1, .args = "w", .waits = true, .usage = "MODE", .about = "sprites 1-3 with the transition MODE"},
    {.word = "sp_fade_out", .family = F::Fade, .variant = 1, .mode = M::FadeOut, .undims = true, .waits = true, .about = "fades sprites 1-3 out"},
    {.word = "sp_fade_in", .family = F::Fade, .variant = 1, .mode = M::FadeIn, .waits = true, .about = "fades sprites 1-3 in"},
    {.word = "sp_fo", .family = F::Fade, .variant = 1, .mode = M::FadeOut, .undims = true, .waits = true, .about = "fades sprites 1-3 out"},
    {.word = "fade", .family = F::Fade, .args = "w", .waits = true, .usage = "MODE", .about = "background and sprites with the transition MODE"},
    {.word = "fade_out", .family = F::Fade, .mode = M::FadeOut, .undims = true, .waits = true, .about = "fades background and sprites out"},
    {.word = "fade_in", .family = F::Fade, .mode = M::FadeIn, .waits = true, .about = "fades background and sprites in"},
    {.word = "fo", .family = F::Fade, .mode = M::FadeOut, .undims = true, .waits = true, .about = "fades background and sprites out"},
    {.word = "fo2", .family = F::Fade, .divisor = 2, .mode = M::FadeOut, .undims = true, .waits = true, .about = "fades background and sprites out at half speed"},
    {.word = "fi", .family = F::Fade, .mode = M::FadeIn, .waits = true, .about = "fades background and sprites in"},
    {.word = "fi2", .family = F::Fade, .divisor = 2, .mode = M::FadeIn, .waits = true, .about = "fades background and sprites in at half speed"},
    {.word = "mono", .family = F::Mono, .undims = true, .args = "nw", .usage = "SLOT MODE", .about = "SET or RESET the monochrome switch of sprite slot SLOT (a slot number, not a layer)"},
    {.word = "mosaic", .family = F::Mosaic, .undims = true, .args = "nw", .waits = true, .usage = "N MODE", .about = "mosaic on the background (N = 0) or sprite N: MOSAIC_IN, MOSAIC_OUT or MOSAIC_OUTIN"},
    {.word = "posi", .family = F::Position, .args = "nnn", .usage = "N X Y", .about = "places layer N's picture at (X, Y) at once"},
    {.word = "mask", .family = F::Mask, .args = "nn", .usage = "X Y", .about = "stores a mask position (saved, not drawn)"},
    // Moves: the variant selects the movement.
    {.word = "move_yposi", .family = F::Move, .undims = true, .args = "nnn", .waits = true, .usage = "N Y STEP", .about = "moves layer N's picture vertically to Y by STEP pixels a frame, and waits"},
    {.word = "move_xyposi", .family = F::Move, .variant = 1, .undims = true, .args = "nnnn", .waits = true, .usage = "N X Y FRAMES", .about = "moves layer N's picture to (X, Y) in FRAMES frames, and waits"},
    {.word = "move_xyset", .family = F::Move, .variant = 2, .args = "nnnnnn", .usage = "N X Y FRAMES BRIGHTNESS ALPHA", .about = "starts moving layer N's picture to (X, Y) in FRAMES frames with brightness and alpha speeds (positive fades in); returns at once"},
    {.word = "move_xywait", .family = F::Move, .variant = 3, .undims = true, .args = "n", .waits = true, .usage = "N", .about = "waits until layer N's move ends, then finishes every other move"},
    {.word = "set_all_fade", .family = F::SetFade, .args = "w", .usage = "WORD", .about = "its word is read and ignored"},
    {.word = "set_fade", .family = F::SetFade, .variant = 1, .args = "nn", .usage = "N VALUE", .about = "brightness of layer N (0 black .. 255 as drawn)"},
    {.word = "set_alpha", .family = F::SetAlpha, .args = "nn", .waits = true, .usage = "N VALUE", .about = "opacity of layer N (0 .. 255), at once"},
    {.word = "set_alpha2", .family = F::SetAlpha, .variant = 1, .undims = true, .args = "nnn", .waits = true, .usage = "N VALUE STEP", .about = "moves layer N's opacity to VALUE by STEP a frame"},
    {.word = "scroll", .family = F::Scroll, .undims = true, .args = "nw", .waits = true, .usage = "N MODE", .about = "moves layer N's picture down to y = 0, 5 pixels a frame (UP, SCROLL_UP or SCROLL_DOWN)"},
    {.word = "shake", .family = F::Shake, .undims = true, .args = "w", .waits = true, .usage = "MODE", .about = "shakes the stage vertically: SHAKE_1 strong, SHAKE_2 weak"},
    {.word = "shake2", .family = F::Shake, .variant = 2, .undims = true, .args = "nnnn", .waits = true, .usage = "N HOLD AX AY", .about = "a shake shrinking over N phases of HOLD frames, amplitudes AX, AY"},
    {.word = "shake3", .family = F::Shake, .variant = 3, .undims = true, .args = "nnnn", .waits = true, .usage = "N HOLD AX AY", .about = "a shake of constant offsets AX, AY for N phases of HOLD frames"},
    {.word = "fade_all_out", .family = F::FadeAll, .undims = true, .waits = true, .about = "the whole screen, window included, fades to black"},
    {.word = "fade_all_in", .family = F::FadeAll, .variant = 1, .undims = true, .waits = true, .about = "the whole screen fades in from black"},
    {.word = "fade_all_white_out", .family = F::FadeAll, .variant = 2, .undims = true, .waits = true, .about = "the whole screen fades to white"},
    {.word = "fade_all_white_in", .family = F::FadeAll, .variant = 3, .undims = true, .waits = true, .about = "the whole screen fades in from white"},
    {.word = "flash", .family = F::Flash, .args = "nnn", .waits = true, .usage = "R G B", .about = "covers the stage with the colour (R, G, B) until the next flash; a negative value removes it"},
    {.word = "flash1", .family = F::Flash, .variant = 1, .args = "w", .waits = true, .usage = "T1", .about = "a white flash of T1 seconds"},
    {.word = "flash2", .family = F::Flash, .variant = 2, .args = "www", .waits = true, .usage = "T1 T2 T3", .about = "white for T1, clear for T2, white for T3 seconds"},
    {.word = "flash3", .family = F::Flash, .variant = 3, .args = "wwwww", .waits = true, .usage = "T1 T2 T3 T4 T5", .about = "white, clear, white, clear, white for the times given"},
    {.word = "zoom", .family = F::Zoom, .undims = true, .args = "w", .waits = true, .usage = "MODE", .about = "zooms the stage: ZOOM_OUT or ZOOM_IN"},
    {.word = "zoom2", .family = F::Zoom, .variant = 2, .undims = true, .args = "nwwn", .waits = true, .usage = "N SX SY FRAMES", .about = "scales layer N's picture about its bottom centre to SX, SY in FRAMES frames (0: at once)"},
    // Music: the variant says which words follow (name, loop word, start).
    {.word = "bgm", .family = F::Bgm, .variant = 3, .args = "sww", .usage = "SOUND MODE START", .about = "music, LOOP or LOOP_NONE, from START seconds"},
    {.word = "bgm1", .family = F::Bgm, .variant = 1, .mode = M::Loop, .args = "s", .usage = "SOUND", .about = "music, looping"},
    {.word = "bgm2", .family = F::Bgm, .variant = 1, .mode = M::LoopNone, .args = "s", .usage = "SOUND", .about = "music, once (not brought back by a load)"},
    {.word = "bgm_stop", .family = F::Bgm, .mode = M::LoopNone, .about = "stops the music"},
    {.word = "bgm_fo", .family = F::Bgm, .mode = M::FadeOut, .about = "fades the music out"},
    {.word = "bgm1_ex", .family = F::Bgm, .variant = 2, .mode = M::Loop, .args = "sw", .usage = "SOUND START", .about = "music, looping, from START seconds"},
    {.word = "bgm2_ex", .family = F::Bgm, .variant = 2, .mode = M::LoopNone, .args = "sw", .usage = "SOUND START", .about = "music, once, from START seconds"},
    // Effects: variant 1 for the stop and fade rows, 2 for se3 (which then waits).
    {.word = "se", .family = F::SoundEffect, .channel = kEffect, .args = "sw", .waits = true, .usage = "SOUND MODE", .about = "sound effect, LOOP or LOOP_NONE"},
    {.word = "se1", .family = F::SoundEffect, .channel = kEffect, .mode = M::Loop, .args = "s", .waits = true, .usage = "SOUND", .about = "sound effect, looping"},
    {.word = "se2", .family = F::SoundEffect, .channel = kEffect, .mode = M::LoopNone, .args = "s", .waits = true, .usage = "SOUND", .about = "sound effect, once"},
    {.word = "se3", .family = F::SoundEffect, .variant = 2, .channel = kEffect, .mode = M::LoopNone, .args = "s", .waits = true, .usage = "SOUND", .about = "sound effect, once, and waits for its end"},
    {.word = "se_bgm1", .family = F::SoundEffect, .channel = kAmbience, .mode = M::Loop, .args = "s", .waits = true, .usage = "SOUND", .about = "ambience, looping"},
    {.word = "se_bgm2", .family = F::SoundEffect, .channel = kAmbience, .mode = M::LoopNone, .args = "s", .waits = true, .usage = "SOUND", .about = "ambience, once"},
    {.word = "sex", .family = F::SoundEffect, .channel = kExtraEffect, .mode = M::Loop, .args = "s", .waits = true, .usage = "SOUND", .about = "extra effect channel, looping"},
    {.word = "se_stop", .family = F::SoundEffect, .variant = 1, .channel = kEffect, .mode = M::LoopNone, .waits = true, .about = "stops the sound effect"},
    {.word = "se_fo", .family = F::SoundEffect, .variant = 1, .channel = kEffect, .mode = M::FadeOut, .waits = true, .about = "fades the sound effect out"},
    {.word = "se_wait", .family = F::WaitChannel, .channel = kEffect, .waits = true, .about = "waits while the sound effect plays"},
    {.word = "vo_wait", .family = F::WaitChannel, .channel = kVoice, .waits = true, .about = "waits while the voice plays"},
    {.word = "bgm_wait", .family = F::WaitChannel, .channel = kMusic, .waits = true, .about = "waits while the music plays"},
    // Voices: variant 0 vo, 1 vox, 2 pan, 3 vol, 4 vor, 5 vo2.
    {.word = "vo", .family = F::Voice, .args = "s", .waits = true, .usage = "SOUND", .about = "the voice of the next text (read-tracked, replayed in the backlog)"},
    {.word = "vox", .family = F::Voice, .variant = 1, .args = "s", .waits = true, .usage = "SOUND", .about = "as vo, then pans the stage toward the speaker"},
    {.word = "pan", .family = F::Voice, .variant = 2, .args = "n", .waits = true, .usage = "X", .about = "pans the stage to X"},
    {.word = "vol", .family = F::Voice, .variant = 3, .args = "s", .waits = true, .usage = "SOUND", .about = "as vo"},
    {.word = "vor", .family = F::Voice, .variant = 4, .args = "s", .waits = true, .usage = "SOUND", .about = "as vo"},
    {.word = "vo2", .family = F::Voice, .variant = 5, .args = "s", .waits = true, .usage = "SOUND", .about = "plays a voice at once; not a voice line, not read-tracked"},
    {.word = "set_pan", .family = F::SetPan, .args = "n", .usage = "FRAMES", .about = "the speed of the stage pan, in steps (20 when not positive)"},
    {.word = "vo_sel", .family = F::VoiceSelect, .args = "w", .usage = "NAME", .about = "gives the line its voice number without playing anything"},
    {.word = "window", .family = F::Window, .args = "nnnnnnnnnonn", .usage = "NUMBER X Y WIDTH HEIGHT TEXTX TEXTY COLUMNS ROWS PICTURE FRAMEX FRAMEY", .about = "defines window 0 (message), 2 (name box) or 3 (novel mode): place, text area in characters, picture (NULL for none)"},
    {.word = "ret", .family = F::Ret, .variant = 1, .waits = true, .about = "end of page: waits for the player (after auto_ret_off); skip and auto modes go on"},
    {.word = "ret_noskip", .family = F::Ret, .variant = 2, .waits = true, .about = "end of page; skip and auto modes are switched off first"},
    {.word = "key", .family = F::Ret, .waits = true, .about = "waits as ret, but the page goes on after it"},
    // Choice definitions: the variant selects the command.
    {.word = "window_sel", .family = F::ChoiceDefinition, .args = "nnnnnnnnnnnonn", .usage = "NUMBER V1 V2 V3 V4 V5 TEXTY V7 V8 V9 V10 PICTURE V12 PICTUREY", .about = "the look of the choices (NUMBER 1): bar PICTURE (its highlight PICTURE_S), TEXTY and PICTUREY move texts and bars; the V values are only stored"},
    {.word = "def_sel", .family = F::ChoiceDefinition, .variant = 1, .args = "w", .usage = "TEXT", .about = "registers the next option (at most ten); NULL takes a number and shows nothing"},
    {.word = "def_selmes", .family = F::ChoiceDefinition, .variant = 2, .args = "w", .usage = "TEXT", .about = "the question shown in the message window during the choice"},
    {.word = "def_selmes2", .family = F::ChoiceDefinition, .variant = 3, .args = "w", .usage = "NAME", .about = "the speaker of the question"},
    {.word = "select", .family = F::Select, .variant = 1, .args = "n", .waits = true, .usage = "WINDOW", .about = "shows the options and waits; register S holds the chosen option's number; two options may swap places"},
    {.word = "select2", .family = F::Select, .args = "n", .waits = true, .usage = "WINDOW", .about = "as select, the options in order"},
    {.word = "movie", .family = F::Movie, .args = "m", .waits = true, .usage = "FILE", .about = "plays a movie file of the game folder (.mpg added without a dot); a click ends it"},
    {.word = "midi", .family = F::Midi, .args = "i", .usage = "NAME", .about = "plays NAME.mid of the game folder at the music volume; returns at once"},
    {.word = "change", .family = F::Change, .variant = 1, .args = "c", .usage = "SCRIPT", .about = "goes on at the top of SCRIPT (in a scene replay: ends the replay)"},
    {.word = "change_kaisou", .family = F::Change, .args = "c", .usage = "SCRIPT", .about = "goes on at the top of SCRIPT, also inside a scene replay"},
    {.word = "rotate", .family = F::Rotate, .undims = true, .args = "nnw", .waits = true, .usage = "N ANGLE MODE", .about = "ROTATE_SET turns layer N's picture to ANGLE degrees; ROTATE_MOVE turns it once round"},
    {.word = "name_check", .family = F::NameCheck, .about = "register V := 1 while the hero's name is the game's default, else 0"},
    // Waits: variant 1 when a click may cut it short.
    {.word = "wait", .family = F::Wait, .variant = 1, .args = "w", .waits = true, .usage = "SECONDS", .about = "waits (1.5 is 1500 ms); Ctrl, skip mode or a click (with [Effect] ClickCancel) cut it short"},
    {.word = "sleep", .family = F::Wait, .args = "w", .waits = true, .usage = "SECONDS", .about = "waits; nothing cuts it short"},
    {.word = "title", .family = F::Title, .about = "back to the title (the top script open)"},
    {.word = "window_off", .family = F::WindowOnOff, .about = "hides the message window"},
    {.word = "window_on", .family = F::WindowOnOff, .variant = 1, .about = "shows the message window again"},
    {.word = "flag_update", .family = F::FlagUpdate, .about = "writes the system data (the global flags F1024-F2020)"},
    {.word = "auto_ret_on", .family = F::AutoRet, .about = "ret, ret_noskip and key no longer wait (F2047 := 0, as in a new game)"},
    {.word = "auto_ret_off", .family = F::AutoRet, .variant = 1, .about = "ret, ret_noskip and key wait for the player (F2047 := 1); the template sets it in open"},
    {.word = "select_center_on", .family = F::SelectCenter, .variant = 1, .about = "centred choices on (stored, does not change the layout)"},
    {.word = "select_center_off", .family = F::SelectCenter, .about = "centred choices off"},
    {.word = "moji", .family = F::TextSize, .args = "n", .usage = "SIZE", .about = "text size: 2 is 36 pixels, 4 is 48, 6 is 60, 9 is 72, anything else 24"},
    {.word = "define", .family = F::Define, .args = "ww", .usage = "NAME VALUE", .about = "NAME (starting with a double-byte character) stands for VALUE from now on"},
    {.word = "def_cg", .family = F::Define, .variant = 1, .args = "ww", .usage = "NAME FLAG", .about = "showing picture NAME (or playing music NAME) sets the global FLAG, as the extras expect"},
    {.word = "cls", .family = F::Cls, .about = "clears the message text"},
    {.word = "kaisou_end", .family = F::RecollectionEnd, .about = "ends a scene replay"},
    {.word = "menu", .family = F::Menu, .waits = true, .about = "the title menu (its buttons, the load, option and extras screens)"},
    {.word = "map", .family = F::Ignored, .about = "accepted and ignored"},
    {.word = "ending", .family = F::Ignored, .args = "w", .usage = "WORD", .about = "its word is read and ignored"},
    {.word = "\\n", .family = F::Ignored, .about = "accepted and ignored"},
    {.word = "\\i", .family = F::Ignored, .about = "accepted and ignored"},
    {.word = "\\k", .family = F::Ignored, .about = "accepted and ignored"},
    {.word = "load", .family = F::SaveLoad, .variant = 1, .waits = true, .about = "opens the load screen"},
    {.word = "save", .family = F::SaveLoad, .waits = true, .about = "opens the save screen"},
    {.word = "@", .family = F::Label, .about = "a label (any word starting with @), the target of goto"},
    {.word = "goto", .family = F::Goto, .args = "l", .usage = "LABEL", .about = "jumps to @LABEL of the same script"},
    {.word = "def_indent", .family = F::DefineText, .args = "w", .usage = "CHARACTERS", .about = "the characters that indent the rest of their line (opening brackets)"},
    {.word = "def_kinsoku", .family = F::DefineText, .variant = 1, .args = "w", .usage = "CHARACTERS", .about = "the characters that may not begin a line"},
    {.word = "def_sp_left", .family = F::DefineSpritePosition, .position = kLeft, .args = "n", .usage = "X", .about = "x of the left sprite position"},
    {.word = "def_sp_center", .family = F::DefineSpritePosition, .position = kCentre, .args = "n", .usage = "X", .about = "x of the centre sprite position"},
    {.word = "def_sp_right", .family = F::DefineSpritePosition, .position = kRight, .args = "n", .usage = "X", .about = "x of the right sprite position"},
    {.word = "def_sp_left3", .family = F::DefineSpritePosition, .position = kLeft3, .args = "n", .usage = "X", .about = "x of the left-of-three sprite position"},
    {.word = "def_sp_right3", .family = F::DefineSpritePosition, .position = kRight3, .args = "n", .usage = "X", .about = "x of the right-of-three sprite position"},
    {.word = "set_ff", .family = F::Ignored, .args = "w", .usage = "WORD", .about = "its word is read and ignored"},
    {.word = "random", .family = F::Random, .args = "n", .usage = "N", .about = "register R := a random number from 0 to N - 1 (0 when N is 0)"},
    {.word = "effect", .family = F::Effect, .mode = M::FadeIn, .args = "wwpp", .waits = true, .usage = "MODE VALUE RULE PICTURE", .about = "rule wipe (MODE FADE_IN) to the background PICTURE, driven by the grey RULE picture (both 800 x 600)"},
    {.word = "ef2", .family = F::Effect, .variant = 1, .mode = M::FadeIn, .undims = true, .args = "pp", .waits = true, .usage = "RULE PICTURE", .about = "rule wipe to the background PICTURE, driven by the grey RULE picture"},
    // Background effect: variant 0 off, 1 on, 2 the value is read.
    {.word = "bg_effect_on", .family = F::BackgroundEffect, .variant = 1, .about = "background effect value 1 (stored and saved)"},
    {.word = "bg_effect_off", .family = F::BackgroundEffect, .about = "background effect value 0"},
    {.word = "bg_effect", .family = F::BackgroundEffect, .variant = 2, .args = "n", .usage = "VALUE", .about = "background effect value VALUE"},
    {.word = "date_disp", .family = F::DateDisplay, .variant = 1, .undims = true, .args = "nnw", .waits = true, .usage = "X Y FORMAT", .about = "writes the date at (X, Y) (%y %m %d %h %n %s in FORMAT) and waits for a click"},
    {.word = "date_disp2", .family = F::DateDisplay, .undims = true, .args = "nnw", .usage = "X Y FORMAT", .about = "writes the date at (X, Y) without waiting"},
    {.word = "trans_sp4", .family = F::Sprite4Transition, .about = "freezes the stage as one picture and empties the layers, so the next scene is built under it"},
    {.word = "fade_sp4", .family = F::Sprite4Transition, .variant = 1, .undims = true, .waits = true, .about = "fades that frozen picture out"},
    {.word = "blue_sky", .family = F::BlueSky, .waits = true, .about = "the sky sequence (cg\\BlueSky1-3.psd) until a click"},
    {.word = "param_calc", .family = F::ParamCalc, .about = "ranks F771-F775 into F0 and F1"},
    {.word = "break", .family = F::Break, .about = "debug stop: auto and skip off, a script-error box, then goes on"},
    {.word = "macro", .family = F::Ignored, .args = "w", .usage = "WORD", .about = "its word is read and ignored"},
    {.word = "koukando_disp", .family = F::AffectionDisplay, .args = "n", .usage = "FOCUS", .about = "the affection bar of F101-F104 (F100 switches it: 0 nothing, 2 hidden)"},
    {.word = "novel_on", .family = F::Novel, .variant = 1, .about = "novel mode: full-screen text (window 3) over a darkened stage"},
    {.word = "novel_off", .family = F::Novel, .about = "back to the message window (window 0)"},
    {.word = "set_effect", .family = F::SetEffect, .args = "nn", .usage = "N EFFECT", .about = "particles on layer N: 1 readies petals, 2 lets them fall; 8, 9 one bat, 10, 11 three bats; 0 stops"},
};

// clang-format on

constexpr std::string_view kModeWords[] = {
    "",         "FADE_NONE", "FADE_IN", "FADE_CROSS", "FADE_SET",
    "FADE_OUT", "MOSAIC_IN", "LOOP",    "LOOP_NONE",
};
// Mode words are found by position, so entry k is the word for the FixedMode whose value is k.
// Because LoopNone is the last value with a word, this check sets LoopNone to 8 and the array to
// nine entries. Adding a word or a value before LoopNone without the other breaks the build. The
// check counts entries only, so the words must also be listed in the enum's declaration order. The
// empty word at index 0 belongs to value 0, which has no word a script writes.
static_assert(std::size(kModeWords) == static_cast<size_t>(FixedMode::LoopNone) + 1);

}  // namespace

// The mode's underlying value is used directly as the array index, with no range check; the
// static_assert above is what keeps every value up to LoopNone in range. For example, a value of 2
// gives "FADE_IN", and value 0 gives the empty string. Callers can therefore tell "no fixed mode"
// apart by an empty result, not by a null pointer. The returned view points into a constexpr
// array, so it stays valid for the whole run.
std::string_view ModeWord(FixedMode mode) { return kModeWords[static_cast<size_t>(mode)]; }

// The span covers the whole constexpr table in its written order, which is the order words are
// matched in. Callers that walk it meet "msg" before "msg2" and every family's first row before
// its later ones. The rows are static, so references and pointers taken from the span, like those
// FindCommand returns, never dangle and never move.
std::span<const CommandRow> CommandTable() { return kTable; }

// Returns a pointer into the table for an exact word, the shared label row for any word starting
// with '@', and null for anything else. That includes the empty word, which no row holds. Each
// returned pointer is the address of a kTable row, so comparing results with == tells whether two
// words resolve to the same row.
const CommandRow* FindCommand(std::string_view word) {
  // Words are unique, so an index finds the same row the table walk would.
  static const std::unordered_map<std::string_view, const CommandRow*> index = [] {
    // The index is built once, on the first call, by this immediately invoked lambda. Static local
    // initialisation runs only once even when the first calls come from several threads. Keys are
    // views of the rows' own constexpr words, so they need no copies and stay valid for the whole
    // program.
    std::unordered_map<std::string_view, const CommandRow*> map;
    // emplace leaves an existing key untouched. If two rows ever shared a word, the earlier row
    // would stay in the map, which is the row a front-to-back walk of the table would reach first.
    // Lookups through the map therefore agree with table order even in that case.
    for (const CommandRow& row : kTable) map.emplace(row.word, &row);
    // Holds one entry per distinct word in the table. Lookups that follow are average constant
    // time instead of a walk over the rows, which matters because every statement of every script
    // is dispatched through FindCommand.
    return map;
  }();
  // The emptiness test comes first so that word[0] is never read on an empty view. Labels are
  // written with their own names, such as "@start", so they cannot be found by exact match. Every
  // '@' word is sent to the single "@" row instead, which is in the table, so the at() lookup
  // finds it.
  if (!word.empty() && word[0] == '@') return index.at("@");
  // An exact, case-sensitive match: "BG" or "bg5" finds nothing, while "bg1_" finds its own row
  // and not "bg1", since words are whole keys and not prefixes.
  auto found = index.find(word);
  // Null tells the caller the word is not a command. The check and the dispatcher can then report
  // or handle it without touching a row.
  return found == index.end() ? nullptr : found->second;
}

// Walks the table from the top and returns the first row whose family matches. The row order
// decides the answer. For example, Fade yields the "sp_fade" row (variant 1, the sprite fade), not
// "fade", because "sp_fade" is listed earlier. Ignored yields "minigame", not "map", and
// Background yields "bg". Moving rows therefore changes what this returns for their family.
const CommandRow& FirstRowOf(CommandFamily family) {
  // A linear walk with no index, so each call costs up to one pass over the table. The first match
  // ends the walk.
  for (const CommandRow& row : kTable)
    if (row.family == family) return row;
  // A family with no row falls back to the first row, the "msg" row, so the result is always a
  // valid reference and never null. A caller cannot tell this fallback from a real Message row by
  // the result alone.
  return kTable[0];
}

}  // namespace vizido
