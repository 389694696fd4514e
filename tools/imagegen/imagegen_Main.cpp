// Draws the pictures the layout recipes name and writes each as a PNG into the folder
// given on the command line. Built and run at build time; the PNGs are then embedded as
// OrvaResources::<name>_png. Everything is drawn in code from the palette, so the same
// program always writes the same bytes.
//
// The table below is also read by cmake/TarskImages.cmake (one entry a line, the name
// first in quotes): keep that form.

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "orva/ui/utility/orva_ColourPalette.h"

namespace
{
// Tells draw() which painter a picture gets. Pictures that differ in side, state or subject share
// a value when their painter reads the rest from the name. A new value needs its own case in
// draw(): the switch has no default, so without one the picture stays blank and transparent, which
// main() reports only for a row marked opaque.
enum class Art
{
    upperHalf,   // background half: light rule at the top, plain towards the seam
    lowerHalf,   // background half: plain from the seam, dark rule at the bottom
    framed,      // background: 1-pixel frame around a plain fill
    leftStripe,  // framed, with an accent stripe along the left edge
    rightStripe, // framed, with an accent stripe along the right edge
    recorder,    // framed grey strip
    sliderTrack, // vertical groove on transparent
    // The two thumbs share drawThumb and differ in colour only: light grey here, orange for
    // thumbOver.
    thumbOff,
    thumbOver,
    zoomIcon,
    // Painted by drawRecord, which also draws the disc on the splash picture.
    logo,
    reload,
    globe,        // the about box's links: the web site, the updates, the forum
    download,
    bubbles,
    caption,      // the words of the name after "text_" (and the side), in capitals
    prefsIcon,    // a page button of the preferences: the picture follows the name
    controller,   // a MIDI controller seen from above: the layout follows the name
    splash,       // the start-up picture: the product's name; its bottom-right corner is left plain
    paneIcon,     // a media-rack pane's toolbar icon: the picture follows the name
    minimiser,    // a pane header's minimiser: the pane's initial, lit for "_on", ringed for "_over"
    spotlight,    // the search field's magnifier
    iTunesRow,    // an iTunes tree row's icon: the whole library (a stack of notes) or a playlist (a list)
    mixerSwitch,  // a mixer or recorder switch; the state follows the name's last word(s)
    mixerThumb,   // a fader's thumb, lit ("_on") or idle ("_off")
    mixerKnob,    // 64 frames of a knob side by side, frame k pointing at k x 2 pi / 64
    mixerMask,    // opaque but for the ring the value arc shows through
    deckButton,   // a deck's button: the body lit in the side's colour for "_on"; the caption follows the stem
    pitchRange,   // the pitch-range selector's face: the item's text goes on its left two thirds, an arrow on the right
    acceptCursor, // the drag cursor over a deck that takes the track: an arrow down onto a tray
    refuseCursor  // the drag cursor over a deck that refuses it: a barred disc
};

// One row of the tables below, and so one PNG. Rows are plain aggregates with the fields in this
// order. The name does double duty: it is the file's name without ".png", and the text from which
// many painters read the side, the state or the subject.
struct Picture
{
    // Has to match what the painter looks for, letter by letter. A subject that drawPrefsIcon,
    // drawController or drawPaneIcon does not know gets that function's last branch, without any
    // message.
    const char* name;
    // In pixels. Several painters, drawDownload and drawPrefsIcon among them, use fixed
    // coordinates laid out for the size in the table, so another size here can cut their drawing
    // off or leave it off centre.
    int width, height;
    // This is tested when true: main() stops with an error if such a picture has a pixel that lets
    // the background through. The value false is not tested.
    bool opaque;
    Art art;
};

// clang-format off
const Picture pictures[] = {
    { "logo_back_top", 101, 49, true, Art::upperHalf },
    { "logo_back_bottom", 101, 49, true, Art::lowerHalf },
    { "matcher_top", 1079, 49, true, Art::upperHalf },
    { "matcher_bottom", 1079, 49, true, Art::lowerHalf },
    { "slider_matcherzoom", 20, 67, false, Art::sliderTrack },
    { "slider_matcherzoom_mobile_overoff", 18, 11, false, Art::thumbOver },
    { "slider_matcherzoom_mobile_off", 18, 11, false, Art::thumbOff },
    { "wave_zoom_icon", 20, 21, false, Art::zoomIcon },
    { "song_top", 237, 23, true, Art::upperHalf },
    { "song_bottom", 237, 23, true, Art::lowerHalf },
    { "wave_top", 200, 68, true, Art::upperHalf },
    { "wave_bottom", 200, 67, true, Art::lowerHalf },
    { "text_time", 23, 7, false, Art::caption },
    { "text_bpm", 17, 7, false, Art::caption },
    { "text_remain", 35, 7, false, Art::caption },
    { "l_orvan", 499, 45, true, Art::leftStripe },
    { "r_orvan", 499, 45, true, Art::rightStripe },
    { "text_reverse", 21, 7, false, Art::caption },
    { "text_pitchrange", 63, 7, false, Art::caption },
    { "mixer", 282, 300, true, Art::framed },
    { "rec_background", 282, 32, true, Art::recorder },
    { "text_master_volume", 61, 17, false, Art::caption },
    { "text_cue_monitor", 61, 17, false, Art::caption },
    { "text_a", 22, 23, false, Art::caption },
    { "text_b", 22, 23, false, Art::caption },
    { "text_l_gainmute", 54, 17, false, Art::caption },
    { "text_r_gainmute", 54, 17, false, Art::caption },
    { "text_l_treb", 40, 17, false, Art::caption },
    { "text_l_mid", 40, 17, false, Art::caption },
    { "text_l_bass", 40, 17, false, Art::caption },
    { "text_r_treb", 40, 17, false, Art::caption },
    { "text_r_mid", 40, 17, false, Art::caption },
    { "text_r_bass", 40, 17, false, Art::caption },
    { "logo", 90, 90, false, Art::logo },
    { "reload", 20, 20, false, Art::reload },
    { "orva", 80, 80, false, Art::globe },
    { "update", 80, 80, false, Art::download },
    { "forum", 80, 80, false, Art::bubbles },
    { "prefs_general", 64, 48, false, Art::prefsIcon },
    { "prefs_misc", 64, 48, false, Art::prefsIcon },
    { "prefs_keys", 64, 48, false, Art::prefsIcon },
    { "prefs_midi", 64, 48, false, Art::prefsIcon },
    { "prefs_record", 64, 48, false, Art::prefsIcon },
    { "prefs_about", 64, 48, false, Art::prefsIcon },
    { "vcm", 200, 63, true, Art::controller },
    { "vci", 160, 115, true, Art::controller },
    { "cdj", 153, 200, true, Art::controller },
    { "totalcontrol", 200, 180, true, Art::controller },
    { "splash", 400, 250, true, Art::splash },
    // The media rack's panes
    { "collection", 48, 48, false, Art::paneIcon },
    { "info", 48, 48, false, Art::paneIcon },
    { "playlist", 48, 48, false, Art::paneIcon },
    { "explorer", 48, 48, false, Art::paneIcon },
    { "itunes_logo", 48, 48, false, Art::paneIcon },
    { "dock_collection_off", 35, 22, false, Art::minimiser },
    { "dock_collection_on", 35, 22, false, Art::minimiser },
    { "dock_collection_overoff", 35, 22, false, Art::minimiser },
    { "dock_collection_overon", 35, 22, false, Art::minimiser },
    { "dock_info_off", 35, 22, false, Art::minimiser },
    { "dock_info_on", 35, 22, false, Art::minimiser },
    { "dock_info_overoff", 35, 22, false, Art::minimiser },
    { "dock_info_overon", 35, 22, false, Art::minimiser },
    { "dock_playlist_off", 35, 22, false, Art::minimiser },
    { "dock_playlist_on", 35, 22, false, Art::minimiser },
    { "dock_playlist_overoff", 35, 22, false, Art::minimiser },
    { "dock_playlist_overon", 35, 22, false, Art::minimiser },
    { "dock_explorer_off", 35, 22, false, Art::minimiser },
    { "dock_explorer_on", 35, 22, false, Art::minimiser },
    { "dock_explorer_overoff", 35, 22, false, Art::minimiser },
    { "dock_explorer_overon", 35, 22, false, Art::minimiser },
    { "dock_itunes_off", 35, 22, false, Art::minimiser },
    { "dock_itunes_on", 35, 22, false, Art::minimiser },
    { "dock_itunes_overoff", 35, 22, false, Art::minimiser },
    { "dock_itunes_overon", 35, 22, false, Art::minimiser },
    { "spotlight", 22, 17, false, Art::spotlight },
    { "ituneslibrary", 20, 20, false, Art::iTunesRow },
    { "itunesplaylist", 20, 20, false, Art::iTunesRow },
};
// clang-format on

// The mixer's and the recorder's widgets: "l_" pictures are deck A's (yellow), "r_" deck
// B's (red), the others the master section's (orange).
// clang-format off
const Picture mixerPictures[] = {
    { "l_eq_mute_off", 54, 22, true, Art::mixerSwitch },
    { "l_eq_mute_on", 54, 22, true, Art::mixerSwitch },
    { "l_eq_mute_overoff", 54, 22, true, Art::mixerSwitch },
    { "l_eq_mute_overon", 54, 22, true, Art::mixerSwitch },
    { "l_eq_treb_off", 40, 22, true, Art::mixerSwitch },
    { "l_eq_treb_on", 40, 22, true, Art::mixerSwitch },
    { "l_eq_treb_overoff", 40, 22, true, Art::mixerSwitch },
    { "l_eq_treb_overon", 40, 22, true, Art::mixerSwitch },
    { "l_mixer_monitor_off", 61, 29, true, Art::mixerSwitch },
    { "l_mixer_monitor_on", 61, 29, true, Art::mixerSwitch },
    { "l_mixer_monitor_overoff", 61, 29, true, Art::mixerSwitch },
    { "l_mixer_monitor_overon", 61, 29, true, Art::mixerSwitch },
    { "l_lineswitch_off", 82, 26, true, Art::mixerSwitch },
    { "l_lineswitch_on", 82, 26, true, Art::mixerSwitch },
    { "l_lineswitch_overoff", 82, 26, true, Art::mixerSwitch },
    { "l_lineswitch_overon", 82, 26, true, Art::mixerSwitch },
    { "l_slider_volume_mobile_on", 34, 20, false, Art::mixerThumb },
    { "l_slider_volume_mobile_off", 34, 20, false, Art::mixerThumb },
    { "l_knob", 2496, 39, false, Art::mixerKnob },
    { "l_mask", 39, 39, false, Art::mixerMask },
    { "r_eq_mute_off", 54, 22, true, Art::mixerSwitch },
    { "r_eq_mute_on", 54, 22, true, Art::mixerSwitch },
    { "r_eq_mute_overoff", 54, 22, true, Art::mixerSwitch },
    { "r_eq_mute_overon", 54, 22, true, Art::mixerSwitch },
    { "r_eq_treb_off", 40, 22, true, Art::mixerSwitch },
    { "r_eq_treb_on", 40, 22, true, Art::mixerSwitch },
    { "r_eq_treb_overoff", 40, 22, true, Art::mixerSwitch },
    { "r_eq_treb_overon", 40, 22, true, Art::mixerSwitch },
    { "r_mixer_monitor_off", 61, 29, true, Art::mixerSwitch },
    { "r_mixer_monitor_on", 61, 29, true, Art::mixerSwitch },
    { "r_mixer_monitor_overoff", 61, 29, true, Art::mixerSwitch },
    { "r_mixer_monitor_overon", 61, 29, true, Art::mixerSwitch },
    { "r_lineswitch_off", 82, 26, true, Art::mixerSwitch },
    { "r_lineswitch_on", 82, 26, true, Art::mixerSwitch },
    { "r_lineswitch_overoff", 82, 26, true, Art::mixerSwitch },
    { "r_lineswitch_overon", 82, 26, true, Art::mixerSwitch },
    { "r_slider_volume_mobile_on", 34, 20, false, Art::mixerThumb },
    { "r_slider_volume_mobile_off", 34, 20, false, Art::mixerThumb },
    { "r_knob", 2496, 39, false, Art::mixerKnob },
    { "r_mask", 39, 39, false, Art::mixerMask },
    { "slider_crossfader", 40, 10, false, Art::sliderTrack },
    { "slider_crossfader_mobile_on", 20, 34, false, Art::mixerThumb },
    { "slider_crossfader_mobile_off", 20, 34, false, Art::mixerThumb },
    { "slider_volume", 10, 40, false, Art::sliderTrack },
    { "master_knob", 2496, 39, false, Art::mixerKnob },
    { "master_mask", 39, 39, false, Art::mixerMask },
    // The media rack's preview strip, in the master section's orange.
    { "preview_play_pause_off", 50, 30, true, Art::mixerSwitch },
    { "preview_play_pause_on", 50, 30, true, Art::mixerSwitch },
    { "preview_play_pause_overon", 50, 30, true, Art::mixerSwitch },
    { "preview_play_pause_overoff", 50, 30, true, Art::mixerSwitch },
    { "preview_playbar", 28, 64, false, Art::sliderTrack },
    { "preview_playbar_mobile_on", 24, 12, false, Art::mixerThumb },
    { "preview_playbar_mobile_off", 24, 12, false, Art::mixerThumb },
    { "playlist_auto_play_off", 79, 21, true, Art::mixerSwitch },
    { "playlist_auto_play_on", 79, 21, true, Art::mixerSwitch },
    { "playlist_auto_play_overon", 79, 21, true, Art::mixerSwitch },
    { "playlist_auto_play_overoff", 79, 21, true, Art::mixerSwitch },
    { "playlist_previous_off", 53, 23, true, Art::mixerSwitch },
    { "playlist_previous_downoff", 53, 23, true, Art::mixerSwitch },
    { "playlist_previous_overoff", 53, 23, true, Art::mixerSwitch },
    { "playlist_next_off", 53, 23, true, Art::mixerSwitch },
    { "playlist_next_downoff", 53, 23, true, Art::mixerSwitch },
    { "playlist_next_overoff", 53, 23, true, Art::mixerSwitch },
    { "playlist_play_pause_off", 53, 23, true, Art::mixerSwitch },
    { "playlist_play_pause_on", 53, 23, true, Art::mixerSwitch },
    { "playlist_play_pause_overoff", 53, 23, true, Art::mixerSwitch },
    { "playlist_play_pause_overon", 53, 23, true, Art::mixerSwitch },
    { "playlist_repeat_off", 91, 21, true, Art::mixerSwitch },
    { "playlist_repeat_on", 91, 21, true, Art::mixerSwitch },
    { "playlist_repeat_overon", 91, 21, true, Art::mixerSwitch },
    { "playlist_repeat_overoff", 91, 21, true, Art::mixerSwitch },
    { "playlist_shuffle_off", 97, 21, true, Art::mixerSwitch },
    { "playlist_shuffle_on", 97, 21, true, Art::mixerSwitch },
    { "playlist_shuffle_overon", 97, 21, true, Art::mixerSwitch },
    { "playlist_shuffle_overoff", 97, 21, true, Art::mixerSwitch },
    { "playlist_fadetime_plus_off", 18, 23, true, Art::mixerSwitch },
    { "playlist_fadetime_plus_downoff", 18, 23, true, Art::mixerSwitch },
    { "playlist_fadetime_plus_overoff", 18, 23, true, Art::mixerSwitch },
    { "playlist_fadetime_minus_off", 18, 23, true, Art::mixerSwitch },
    { "playlist_fadetime_minus_downoff", 18, 23, true, Art::mixerSwitch },
    { "playlist_fadetime_minus_overoff", 18, 23, true, Art::mixerSwitch },
    { "rec_a_off", 32, 24, true, Art::mixerSwitch },
    { "rec_a_on", 32, 24, true, Art::mixerSwitch },
    { "rec_a_overoff", 32, 24, true, Art::mixerSwitch },
    { "rec_a_overon", 32, 24, true, Art::mixerSwitch },
    { "rec_b_off", 32, 24, true, Art::mixerSwitch },
    { "rec_b_on", 32, 24, true, Art::mixerSwitch },
    { "rec_b_overoff", 32, 24, true, Art::mixerSwitch },
    { "rec_b_overon", 32, 24, true, Art::mixerSwitch },
    { "rec_mix_off", 32, 24, true, Art::mixerSwitch },
    { "rec_mix_on", 32, 24, true, Art::mixerSwitch },
    { "rec_mix_overoff", 32, 24, true, Art::mixerSwitch },
    { "rec_mix_overon", 32, 24, true, Art::mixerSwitch },
    { "rec_off", 32, 24, true, Art::mixerSwitch },
    { "rec_on", 32, 24, true, Art::mixerSwitch },
    { "rec_overoff", 32, 24, true, Art::mixerSwitch },
    { "rec_overon", 32, 24, true, Art::mixerSwitch },
};
// clang-format on

// The deck panels' widgets: "l_" pictures are deck A's (yellow), "r_" deck B's (red);
// the locator and delocator faces, the pitch track and the drag cursors serve both.
// Button pictures are opaque: a button's slot-0 picture is where it takes clicks.
// clang-format off
const Picture deckPictures[] = {
    { "l_play_pause_off", 72, 46, true, Art::deckButton },
    { "l_play_pause_on", 72, 46, true, Art::deckButton },
    { "l_play_pause_overoff", 72, 46, true, Art::deckButton },
    { "l_play_pause_overon", 72, 46, true, Art::deckButton },
    { "l_cue_stop_off", 72, 46, true, Art::deckButton },
    { "l_cue_stop_on", 72, 46, true, Art::deckButton },
    { "l_cue_stop_overoff", 72, 46, true, Art::deckButton },
    { "l_cue_stop_overon", 72, 46, true, Art::deckButton },
    { "l_cue_play_off", 72, 46, true, Art::deckButton },
    { "l_cue_play_on", 72, 46, true, Art::deckButton },
    { "l_cue_play_overoff", 72, 46, true, Art::deckButton },
    { "l_cue_play_overon", 72, 46, true, Art::deckButton },
    { "l_vinyl_mode_off", 66, 28, true, Art::deckButton },
    { "l_vinyl_mode_on", 66, 28, true, Art::deckButton },
    { "l_vinyl_mode_overoff", 66, 28, true, Art::deckButton },
    { "l_vinyl_mode_overon", 66, 28, true, Art::deckButton },
    { "l_speed_select_speed_off", 66, 28, true, Art::deckButton },
    { "l_speed_select_speed_downoff", 66, 28, true, Art::deckButton },
    { "l_speed_select_speed_overoff", 66, 28, true, Art::deckButton },
    { "l_speed_select_tempo_off", 66, 28, true, Art::deckButton },
    { "l_speed_select_tempo_downoff", 66, 28, true, Art::deckButton },
    { "l_speed_select_tempo_overoff", 66, 28, true, Art::deckButton },
    { "l_speed_select_hybrid_off", 66, 28, true, Art::deckButton },
    { "l_speed_select_hybrid_downoff", 66, 28, true, Art::deckButton },
    { "l_speed_select_hybrid_overoff", 66, 28, true, Art::deckButton },
    { "l_wave_tick_off", 20, 20, true, Art::deckButton },
    { "l_wave_tick_on", 20, 20, true, Art::deckButton },
    { "l_wave_tick_overoff", 20, 20, true, Art::deckButton },
    { "l_wave_tick_overon", 20, 20, true, Art::deckButton },
    { "l_wave_zoom_plus_off", 20, 20, true, Art::deckButton },
    { "l_wave_zoom_plus_overoff", 20, 20, true, Art::deckButton },
    { "l_wave_zoom_plus_on", 20, 20, true, Art::deckButton },
    { "l_wave_zoom_minus_off", 20, 20, true, Art::deckButton },
    { "l_wave_zoom_minus_overoff", 20, 20, true, Art::deckButton },
    { "l_wave_zoom_minus_on", 20, 20, true, Art::deckButton },
    { "l_zoom_reset_off", 20, 20, true, Art::deckButton },
    { "l_zoom_reset_overoff", 20, 20, true, Art::deckButton },
    { "l_zoom_reset_on", 20, 20, true, Art::deckButton },
    { "l_reverse_off", 35, 27, true, Art::deckButton },
    { "l_reverse_on", 35, 27, true, Art::deckButton },
    { "l_reverse_overoff", 35, 27, true, Art::deckButton },
    { "l_reverse_overon", 35, 27, true, Art::deckButton },
    { "l_sync_off", 42, 41, true, Art::deckButton },
    { "l_sync_on", 42, 41, true, Art::deckButton },
    { "l_sync_overoff", 42, 41, true, Art::deckButton },
    { "l_sync_overon", 42, 41, true, Art::deckButton },
    { "l_match_off", 42, 41, true, Art::deckButton },
    { "l_match_on", 42, 41, true, Art::deckButton },
    { "l_match_overoff", 42, 41, true, Art::deckButton },
    { "l_match_overon", 42, 41, true, Art::deckButton },
    { "l_hotcue_off", 42, 41, true, Art::deckButton },
    { "l_hotcue_on", 42, 41, true, Art::deckButton },
    { "l_hotcue_overoff", 42, 41, true, Art::deckButton },
    { "l_hotcue_overon", 42, 41, true, Art::deckButton },
    { "l_loop_off", 63, 20, true, Art::deckButton },
    { "l_loop_on", 63, 20, true, Art::deckButton },
    { "l_loop_overoff", 63, 20, true, Art::deckButton },
    { "l_loop_overon", 63, 20, true, Art::deckButton },
    { "l_loop_in_off", 31, 20, true, Art::deckButton },
    { "l_loop_in_on", 31, 20, true, Art::deckButton },
    { "l_loop_in_overoff", 31, 20, true, Art::deckButton },
    { "l_loop_in_overon", 31, 20, true, Art::deckButton },
    { "l_loop_out_off", 31, 20, true, Art::deckButton },
    { "l_loop_out_on", 31, 20, true, Art::deckButton },
    { "l_loop_out_overoff", 31, 20, true, Art::deckButton },
    { "l_loop_out_overon", 31, 20, true, Art::deckButton },
    { "l_loop_move_minus_off", 15, 35, true, Art::deckButton },
    { "l_loop_move_minus_on", 15, 35, true, Art::deckButton },
    { "l_loop_move_minus_overoff", 15, 35, true, Art::deckButton },
    { "l_loop_move_minus_overon", 15, 35, true, Art::deckButton },
    { "l_loop_move_plus_off", 15, 35, true, Art::deckButton },
    { "l_loop_move_plus_on", 15, 35, true, Art::deckButton },
    { "l_loop_move_plus_overoff", 15, 35, true, Art::deckButton },
    { "l_loop_move_plus_overon", 15, 35, true, Art::deckButton },
    { "l_loopsize_00_125_off", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_125_on", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_125_overoff", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_125_overon", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_250_off", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_250_on", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_250_overoff", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_250_overon", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_500_off", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_500_on", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_500_overoff", 30, 20, true, Art::deckButton },
    { "l_loopsize_00_500_overon", 30, 20, true, Art::deckButton },
    { "l_loopsize_01_000_off", 30, 20, true, Art::deckButton },
    { "l_loopsize_01_000_on", 30, 20, true, Art::deckButton },
    { "l_loopsize_01_000_overoff", 30, 20, true, Art::deckButton },
    { "l_loopsize_01_000_overon", 30, 20, true, Art::deckButton },
    { "l_loopsize_02_000_off", 30, 20, true, Art::deckButton },
    { "l_loopsize_02_000_on", 30, 20, true, Art::deckButton },
    { "l_loopsize_02_000_overoff", 30, 20, true, Art::deckButton },
    { "l_loopsize_02_000_overon", 30, 20, true, Art::deckButton },
    { "l_loopsize_04_000_off", 30, 20, true, Art::deckButton },
    { "l_loopsize_04_000_on", 30, 20, true, Art::deckButton },
    { "l_loopsize_04_000_overoff", 30, 20, true, Art::deckButton },
    { "l_loopsize_04_000_overon", 30, 20, true, Art::deckButton },
    { "l_loopsize_08_000_off", 30, 20, true, Art::deckButton },
    { "l_loopsize_08_000_on", 30, 20, true, Art::deckButton },
    { "l_loopsize_08_000_overoff", 30, 20, true, Art::deckButton },
    { "l_loopsize_08_000_overon", 30, 20, true, Art::deckButton },
    { "l_loopsize_16_000_off", 30, 20, true, Art::deckButton },
    { "l_loopsize_16_000_on", 30, 20, true, Art::deckButton },
    { "l_loopsize_16_000_overoff", 30, 20, true, Art::deckButton },
    { "l_loopsize_16_000_overon", 30, 20, true, Art::deckButton },
    { "l_pitch_bend_plus_off", 26, 20, true, Art::deckButton },
    { "l_pitch_bend_plus_overoff", 26, 20, true, Art::deckButton },
    { "l_pitch_bend_plus_on", 26, 20, true, Art::deckButton },
    { "l_pitch_bend_minus_off", 26, 20, true, Art::deckButton },
    { "l_pitch_bend_minus_overoff", 26, 20, true, Art::deckButton },
    { "l_pitch_bend_minus_on", 26, 20, true, Art::deckButton },
    { "l_pitch_reset_off", 26, 20, true, Art::deckButton },
    { "l_pitch_reset_overoff", 26, 20, true, Art::deckButton },
    { "l_pitch_reset_on", 26, 20, true, Art::deckButton },
    { "l_pitch_plus_off", 26, 20, true, Art::deckButton },
    { "l_pitch_plus_overoff", 26, 20, true, Art::deckButton },
    { "l_pitch_plus_on", 26, 20, true, Art::deckButton },
    { "l_pitch_minus_off", 26, 20, true, Art::deckButton },
    { "l_pitch_minus_overoff", 26, 20, true, Art::deckButton },
    { "l_pitch_minus_on", 26, 20, true, Art::deckButton },
    { "l_loopsize_move_minus_off", 16, 41, true, Art::deckButton },
    { "l_loopsize_move_minus_overoff", 16, 41, true, Art::deckButton },
    { "l_loopsize_move_minus_on", 16, 41, true, Art::deckButton },
    { "l_loopsize_move_plus_off", 16, 41, true, Art::deckButton },
    { "l_loopsize_move_plus_overoff", 16, 41, true, Art::deckButton },
    { "l_loopsize_move_plus_on", 16, 41, true, Art::deckButton },
    { "l_active_channel_off", 160, 10, true, Art::deckButton },
    { "l_active_channel_on", 160, 10, true, Art::deckButton },
    { "l_locator_overoff", 80, 14, true, Art::deckButton },
    { "l_delocator_overoff", 20, 14, true, Art::deckButton },
    { "l_delocator_downoff", 20, 14, true, Art::deckButton },
    { "l_slider_pitch_mobile_on", 33, 14, false, Art::mixerThumb },
    { "l_slider_pitch_mobile_off", 33, 14, false, Art::mixerThumb },
    { "l_pitch_range_off", 55, 27, true, Art::pitchRange },
    { "l_pitch_range_overoff", 55, 27, true, Art::pitchRange },
    { "r_play_pause_off", 72, 46, true, Art::deckButton },
    { "r_play_pause_on", 72, 46, true, Art::deckButton },
    { "r_play_pause_overoff", 72, 46, true, Art::deckButton },
    { "r_play_pause_overon", 72, 46, true, Art::deckButton },
    { "r_cue_stop_off", 72, 46, true, Art::deckButton },
    { "r_cue_stop_on", 72, 46, true, Art::deckButton },
    { "r_cue_stop_overoff", 72, 46, true, Art::deckButton },
    { "r_cue_stop_overon", 72, 46, true, Art::deckButton },
    { "r_cue_play_off", 72, 46, true, Art::deckButton },
    { "r_cue_play_on", 72, 46, true, Art::deckButton },
    { "r_cue_play_overoff", 72, 46, true, Art::deckButton },
    { "r_cue_play_overon", 72, 46, true, Art::deckButton },
    { "r_vinyl_mode_off", 66, 28, true, Art::deckButton },
    { "r_vinyl_mode_on", 66, 28, true, Art::deckButton },
    { "r_vinyl_mode_overoff", 66, 28, true, Art::deckButton },
    { "r_vinyl_mode_overon", 66, 28, true, Art::deckButton },
    { "r_speed_select_speed_off", 66, 28, true, Art::deckButton },
    { "r_speed_select_speed_downoff", 66, 28, true, Art::deckButton },
    { "r_speed_select_speed_overoff", 66, 28, true, Art::deckButton },
    { "r_speed_select_tempo_off", 66, 28, true, Art::deckButton },
    { "r_speed_select_tempo_downoff", 66, 28, true, Art::deckButton },
    { "r_speed_select_tempo_overoff", 66, 28, true, Art::deckButton },
    { "r_speed_select_hybrid_off", 66, 28, true, Art::deckButton },
    { "r_speed_select_hybrid_downoff", 66, 28, true, Art::deckButton },
    { "r_speed_select_hybrid_overoff", 66, 28, true, Art::deckButton },
    { "r_wave_tick_off", 20, 20, true, Art::deckButton },
    { "r_wave_tick_on", 20, 20, true, Art::deckButton },
    { "r_wave_tick_overoff", 20, 20, true, Art::deckButton },
    { "r_wave_tick_overon", 20, 20, true, Art::deckButton },
    { "r_wave_zoom_plus_off", 20, 20, true, Art::deckButton },
    { "r_wave_zoom_plus_overoff", 20, 20, true, Art::deckButton },
    { "r_wave_zoom_plus_on", 20, 20, true, Art::deckButton },
    { "r_wave_zoom_minus_off", 20, 20, true, Art::deckButton },
    { "r_wave_zoom_minus_overoff", 20, 20, true, Art::deckButton },
    { "r_wave_zoom_minus_on", 20, 20, true, Art::deckButton },
    { "r_zoom_reset_off", 20, 20, true, Art::deckButton },
    { "r_zoom_reset_overoff", 20, 20, true, Art::deckButton },
    { "r_zoom_reset_on", 20, 20, true, Art::deckButton },
    { "r_reverse_off", 35, 27, true, Art::deckButton },
    { "r_reverse_on", 35, 27, true, Art::deckButton },
    { "r_reverse_overoff", 35, 27, true, Art::deckButton },
    { "r_reverse_overon", 35, 27, true, Art::deckButton },
    { "r_sync_off", 42, 41, true, Art::deckButton },
    { "r_sync_on", 42, 41, true, Art::deckButton },
    { "r_sync_overoff", 42, 41, true, Art::deckButton },
    { "r_sync_overon", 42, 41, true, Art::deckButton },
    { "r_match_off", 42, 41, true, Art::deckButton },
    { "r_match_on", 42, 41, true, Art::deckButton },
    { "r_match_overoff", 42, 41, true, Art::deckButton },
    { "r_match_overon", 42, 41, true, Art::deckButton },
    { "r_hotcue_off", 42, 41, true, Art::deckButton },
    { "r_hotcue_on", 42, 41, true, Art::deckButton },
    { "r_hotcue_overoff", 42, 41, true, Art::deckButton },
    { "r_hotcue_overon", 42, 41, true, Art::deckButton },
    { "r_loop_off", 63, 20, true, Art::deckButton },
    { "r_loop_on", 63, 20, true, Art::deckButton },
    { "r_loop_overoff", 63, 20, true, Art::deckButton },
    { "r_loop_overon", 63, 20, true, Art::deckButton },
    { "r_loop_in_off", 31, 20, true, Art::deckButton },
    { "r_loop_in_on", 31, 20, true, Art::deckButton },
    { "r_loop_in_overoff", 31, 20, true, Art::deckButton },
    { "r_loop_in_overon", 31, 20, true, Art::deckButton },
    { "r_loop_out_off", 31, 20, true, Art::deckButton },
    { "r_loop_out_on", 31, 20, true, Art::deckButton },
    { "r_loop_out_overoff", 31, 20, true, Art::deckButton },
    { "r_loop_out_overon", 31, 20, true, Art::deckButton },
    { "r_loop_move_minus_off", 15, 35, true, Art::deckButton },
    { "r_loop_move_minus_on", 15, 35, true, Art::deckButton },
    { "r_loop_move_minus_overoff", 15, 35, true, Art::deckButton },
    { "r_loop_move_minus_overon", 15, 35, true, Art::deckButton },
    { "r_loop_move_plus_off", 15, 35, true, Art::deckButton },
    { "r_loop_move_plus_on", 15, 35, true, Art::deckButton },
    { "r_loop_move_plus_overoff", 15, 35, true, Art::deckButton },
    { "r_loop_move_plus_overon", 15, 35, true, Art::deckButton },
    { "r_loopsize_00_125_off", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_125_on", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_125_overoff", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_125_overon", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_250_off", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_250_on", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_250_overoff", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_250_overon", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_500_off", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_500_on", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_500_overoff", 30, 20, true, Art::deckButton },
    { "r_loopsize_00_500_overon", 30, 20, true, Art::deckButton },
    { "r_loopsize_01_000_off", 30, 20, true, Art::deckButton },
    { "r_loopsize_01_000_on", 30, 20, true, Art::deckButton },
    { "r_loopsize_01_000_overoff", 30, 20, true, Art::deckButton },
    { "r_loopsize_01_000_overon", 30, 20, true, Art::deckButton },
    { "r_loopsize_02_000_off", 30, 20, true, Art::deckButton },
    { "r_loopsize_02_000_on", 30, 20, true, Art::deckButton },
    { "r_loopsize_02_000_overoff", 30, 20, true, Art::deckButton },
    { "r_loopsize_02_000_overon", 30, 20, true, Art::deckButton },
    { "r_loopsize_04_000_off", 30, 20, true, Art::deckButton },
    { "r_loopsize_04_000_on", 30, 20, true, Art::deckButton },
    { "r_loopsize_04_000_overoff", 30, 20, true, Art::deckButton },
    { "r_loopsize_04_000_overon", 30, 20, true, Art::deckButton },
    { "r_loopsize_08_000_off", 30, 20, true, Art::deckButton },
    { "r_loopsize_08_000_on", 30, 20, true, Art::deckButton },
    { "r_loopsize_08_000_overoff", 30, 20, true, Art::deckButton },
    { "r_loopsize_08_000_overon", 30, 20, true, Art::deckButton },
    { "r_loopsize_16_000_off", 30, 20, true, Art::deckButton },
    { "r_loopsize_16_000_on", 30, 20, true, Art::deckButton },
    { "r_loopsize_16_000_overoff", 30, 20, true, Art::deckButton },
    { "r_loopsize_16_000_overon", 30, 20, true, Art::deckButton },
    { "r_pitch_bend_plus_off", 26, 20, true, Art::deckButton },
    { "r_pitch_bend_plus_overoff", 26, 20, true, Art::deckButton },
    { "r_pitch_bend_plus_on", 26, 20, true, Art::deckButton },
    { "r_pitch_bend_minus_off", 26, 20, true, Art::deckButton },
    { "r_pitch_bend_minus_overoff", 26, 20, true, Art::deckButton },
    { "r_pitch_bend_minus_on", 26, 20, true, Art::deckButton },
    { "r_pitch_reset_off", 26, 20, true, Art::deckButton },
    { "r_pitch_reset_overoff", 26, 20, true, Art::deckButton },
    { "r_pitch_reset_on", 26, 20, true, Art::deckButton },
    { "r_pitch_plus_off", 26, 20, true, Art::deckButton },
    { "r_pitch_plus_overoff", 26, 20, true, Art::deckButton },
    { "r_pitch_plus_on", 26, 20, true, Art::deckButton },
    { "r_pitch_minus_off", 26, 20, true, Art::deckButton },
    { "r_pitch_minus_overoff", 26, 20, true, Art::deckButton },
    { "r_pitch_minus_on", 26, 20, true, Art::deckButton },
    { "r_loopsize_move_minus_off", 16, 41, true, Art::deckButton },
    { "r_loopsize_move_minus_overoff", 16, 41, true, Art::deckButton },
    { "r_loopsize_move_minus_on", 16, 41, true, Art::deckButton },
    { "r_loopsize_move_plus_off", 16, 41, true, Art::deckButton },
    { "r_loopsize_move_plus_overoff", 16, 41, true, Art::deckButton },
    { "r_loopsize_move_plus_on", 16, 41, true, Art::deckButton },
    { "r_active_channel_off", 160, 10, true, Art::deckButton },
    { "r_active_channel_on", 160, 10, true, Art::deckButton },
    { "r_locator_overoff", 80, 14, true, Art::deckButton },
    { "r_delocator_overoff", 20, 14, true, Art::deckButton },
    { "r_delocator_downoff", 20, 14, true, Art::deckButton },
    { "r_slider_pitch_mobile_on", 33, 14, false, Art::mixerThumb },
    { "r_slider_pitch_mobile_off", 33, 14, false, Art::mixerThumb },
    { "r_pitch_range_off", 55, 27, true, Art::pitchRange },
    { "r_pitch_range_overoff", 55, 27, true, Art::pitchRange },
    { "slider_pitch", 13, 64, false, Art::sliderTrack },
    { "locator", 80, 14, true, Art::deckButton },
    { "delocator_off", 20, 14, true, Art::deckButton },
    { "gobottom", 22, 22, false, Art::acceptCursor },
    { "dialogerror", 22, 22, false, Art::refuseCursor },
    { "mac_gobottom", 32, 32, false, Art::acceptCursor },
    { "mac_dialogerror", 32, 32, false, Art::refuseCursor },
};
// clang-format on

// Every stretched row and column of a background lies in its plain fill, so a stretch
// repeats fill pixels only and shows no seam; the two halves of a background meet on
// fill rows (an upper half's last row equals a lower half's first).
juce::Colour fillColour() { return orva::ksBlack(); }
// Rules, side lines and slider grooves take this one colour, so the halves of a background match
// where they meet.
juce::Colour frameColour() { return orva::ksGrey(); }

// Draws the left and right edge over the full height, so that the lines run on through the seam
// when an upper half is put above a lower one. It paints over what is there and therefore has to
// follow the fill.
void drawSides (juce::Graphics& g, int w, int h)
{
    g.setColour (frameColour());
    g.fillRect (0, 0, 1, h);
    // Column w - 1 is the last one: 100 in a picture 101 wide.
    g.fillRect (w - 1, 0, 1, h);
}

// The fill comes first, since fillAll would wipe out lines drawn before it. Below the two rules at
// the top only the side lines interrupt the fill, which leaves the last row ready to meet the
// lower half.
void drawUpperHalf (juce::Graphics& g, int w, int h)
{
    g.fillAll (fillColour());
    drawSides (g, w, h);
    g.setColour (frameColour());
    g.fillRect (0, 0, w, 1);
    g.setColour (orva::ksLightGrey().withAlpha (0.25f));
    // The highlight starts at column 1 and is w - 2 wide, so it stays between the side lines. Its
    // alpha of 0.25 is blended onto the opaque fill, so the picture remains opaque.
    g.fillRect (1, 1, w - 2, 1);
}

// The counterpart of drawUpperHalf without a highlight: row 0 is fill between the side lines, like
// the last row of the upper half, and the rule lies in row h - 1.
void drawLowerHalf (juce::Graphics& g, int w, int h)
{
    g.fillAll (fillColour());
    drawSides (g, w, h);
    g.setColour (frameColour());
    g.fillRect (0, h - 1, w, 1);
}

// The fill is a parameter because plain backgrounds come here with fillColour() and the recorder
// strip with a darkened grey. drawStripe also starts from this frame.
void drawFramed (juce::Graphics& g, int w, int h, juce::Colour fill)
{
    g.fillAll (fill);
    g.setColour (frameColour());
    // drawRect keeps its line inside the rectangle, so the frame takes the outermost pixel on the
    // four sides.
    g.drawRect (0, 0, w, h, 1);
}

void drawStripe (juce::Graphics& g, int w, int h, bool left)
{
    drawFramed (g, w, h, fillColour());
    g.setColour (orva::ksOrange());
    // Three pixels wide, with one pixel of fill between stripe and frame. For w = 499 the left
    // stripe takes columns 2 to 4 and the right one 494 to 496, the frame being in columns 0 and
    // 498; h - 4 leaves the same gap above and below.
    g.fillRect (left ? 2 : w - 5, 2, 3, h - 4);
}

// Lays a black slit into a rounded groove and leaves the rest transparent. In a 20 by 67 picture
// the groove spans x 8 to 12 and y 3 to 64, the slit x 9 to 11 and y 5 to 62, so a pixel of groove
// shows beside the slit and two at its ends.
void drawSliderTrack (juce::Graphics& g, int w, int h)
{
    g.setColour (frameColour());
    g.fillRoundedRectangle ((float) w / 2.0f - 2.0f, 3.0f, 4.0f, (float) h - 6.0f, 2.0f);
    g.setColour (orva::ksBlack());
    g.fillRect (w / 2 - 1, 5, 2, h - 10);
}

void drawThumb (juce::Graphics& g, int w, int h, juce::Colour colour)
{
    g.setColour (colour);
    // Half a pixel of inset, with a size one less than the picture's, keeps the shape the same
    // distance from the four edges.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f, 2.0f);
    g.setColour (orva::ksBlack());
    // Integer division puts the mark in the middle row of an odd height: row 5 of 11, with five
    // rows above and five below.
    g.fillRect (2, h / 2, w - 4, 1);
}

// The lens is a circle from 2 to 13 both ways, so its centre is at 7.5 and its radius is 5.5. The
// handle starts at 11.5, 11.5, about 5.7 from that centre and so within the lens's two-pixel line,
// which joins the two without a gap. Its far end follows the picture's size.
void drawZoomIcon (juce::Graphics& g, int w, int h)
{
    g.setColour (orva::ksLightGrey());
    g.drawEllipse (2.0f, 2.0f, 11.0f, 11.0f, 2.0f);
    g.drawLine (11.5f, 11.5f, (float) w - 3.0f, (float) h - 3.0f, 3.0f);
}

// A record seen from above: grooves in grey, the orange label, the spindle hole.
void drawRecord (juce::Graphics& g, juce::Rectangle<float> area, float labelInset, float hole)
{
    // The parts go from the outside in, disc, grooves, label, hole, as the later ones cover the
    // earlier. Both measures are in pixels and are not scaled: labelInset counts inwards from the
    // rim, while hole is a diameter.
    g.setColour (orva::ksGrey());
    g.fillEllipse (area);
    g.setColour (orva::ksBlack());
    // Grooves start six pixels in, come every five pixels and keep clear of the label. An inset of
    // 28 gives circles at 6, 11, 16 and 21, as 26 is no longer below 28 - 2; the splash picture's
    // 34 adds two more, at 26 and 31.
    for (float inset = 6.0f; inset < labelInset - 2.0f; inset += 5.0f)
        g.drawEllipse (area.reduced (inset), 1.0f);
    g.setColour (orva::ksOrange());
    g.fillEllipse (area.reduced (labelInset));
    g.setColour (orva::ksBlack());
    g.fillEllipse (area.withSizeKeepingCentre (hole, hole));
}

// The margin of two pixels leaves a disc 86 across in the 90-pixel picture, so the inset of 28
// gives a label of radius 43 - 28 = 15.
void drawLogo (juce::Graphics& g, int w, int h)
{
    drawRecord (g, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (2.0f), 28.0f, 4.0f);
}

void drawReload (juce::Graphics& g, int w, int h)
{
    // The radius leaves four pixels free at the sides for the stroke and the arrow head. In a
    // 20-pixel picture the centre is 10, 10 and the radius 6.
    const float cx = (float) w / 2.0f, cy = (float) h / 2.0f, r = (float) w / 2.0f - 4.0f;
    juce::Path arc;
    // Angles run clockwise in radians from the top, so the arc goes from 0.5 round to 0.3 short of
    // a full turn and leaves a gap of 0.8 radians at the top.
    arc.addCentredArc (cx, cy, r, r, 0.0f, 0.5f, juce::MathConstants<float>::twoPi - 0.3f, true);
    g.setColour (orva::ksLightGrey());
    g.strokePath (arc, juce::PathStrokeType (2.0f));
    juce::Path head;
    // The point where the arc starts. With angles counted from the top and y growing downwards, x
    // takes the sine and y the negated cosine: for radius 6 that is about 12.9, 4.7.
    const float tipX = cx + r * std::sin (0.5f), tipY = cy - r * std::cos (0.5f);
    // The head points right, from a base that reaches four pixels back into the gap.
    head.addTriangle (tipX - 4.0f, tipY - 4.0f, tipX + 3.0f, tipY, tipX - 4.0f, tipY + 4.0f);
    g.fillPath (head);
}

// The link pictures sit on the light preferences window: dark strokes, an orange mark,
// a disc of light grey behind so each reads as one button.
void drawLinkDisc (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (orva::ksLightGrey());
    g.fillEllipse (area);
    g.setColour (orva::ksGrey());
    // A two-pixel line on an outline moved in by one pixel: its outer edge falls on the rim of the
    // disc, not beyond it.
    g.drawEllipse (area.reduced (1.0f), 2.0f);
}

// In the 80-pixel picture the disc spans 2 to 78 and the ball 14 to 66, so the ball has a radius
// of 26 around 40, 40. The ball's lines are worked out from its rectangle; the orange mark keeps a
// fixed distance from the centre.
void drawGlobe (juce::Graphics& g, int w, int h)
{
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (2.0f);
    drawLinkDisc (g, area);
    const auto ball = area.reduced (12.0f);
    const float cx = ball.getCentreX(), cy = ball.getCentreY();
    g.setColour (orva::ksBlack());
    g.drawEllipse (ball, 2.5f);
    // The narrow ellipse shares the ball's height and so touches its poles, which reads as a pair
    // of curved meridians beside the straight one.
    g.drawEllipse (ball.withSizeKeepingCentre (ball.getWidth() * 0.45f, ball.getHeight()), 2.0f);
    g.drawLine (cx, ball.getY(), cx, ball.getBottom(), 2.0f);
    g.drawLine (ball.getX(), cy, ball.getRight(), cy, 2.0f);
    // k is a fraction of the radius: one line of latitude on either side of the equator, 0.55 x 26
    // = 14.3 pixels away from it.
    for (float k : { -0.55f, 0.55f })
    {
        const float y = cy + k * ball.getHeight() / 2.0f;
        // Half the ball's width at that height, by Pythagoras on a unit circle, so that the line
        // ends on the outline. For k = 0.55 the factor is about 0.835, which makes 21.7 out of the
        // radius of 26.
        const float half = std::sqrt (1.0f - k * k) * ball.getWidth() / 2.0f;
        g.drawLine (cx - half, y, cx + half, y, 1.5f);
    }
    g.setColour (orva::ksOrange());
    g.fillEllipse (juce::Rectangle<float> (cx + 8.0f, cy + 8.0f, 14.0f, 14.0f));
}

// Across, arrow and tray are placed from the centre; down, they use fixed values that suit a
// height of 80. A picture of another height needs new values here.
void drawDownload (juce::Graphics& g, int w, int h)
{
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (2.0f);
    drawLinkDisc (g, area);
    const float cx = area.getCentreX();
    juce::Path arrow;
    arrow.startNewSubPath (cx - 7.0f, 16.0f);
    arrow.lineTo (cx + 7.0f, 16.0f);
    arrow.lineTo (cx + 7.0f, 38.0f);
    arrow.lineTo (cx + 17.0f, 38.0f);
    // The tip reaches y 54, four pixels below the tray's upper ends at 50, so the arrow is seen to
    // go into the tray.
    arrow.lineTo (cx, 54.0f);
    arrow.lineTo (cx - 17.0f, 38.0f);
    arrow.lineTo (cx - 7.0f, 38.0f);
    arrow.closeSubPath();
    g.setColour (orva::ksOrange());
    g.fillPath (arrow);
    g.setColour (orva::ksBlack());
    g.strokePath (arrow, juce::PathStrokeType (1.5f));
    juce::Path tray;
    tray.startNewSubPath (cx - 24.0f, 50.0f);
    tray.lineTo (cx - 24.0f, 62.0f);
    tray.lineTo (cx + 24.0f, 62.0f);
    tray.lineTo (cx + 24.0f, 50.0f);
    // The colour is still the black of the arrow's outline. The path is left open, since closing
    // it would draw a line across the mouth of the tray.
    g.strokePath (tray, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Two overlapping speech bubbles on the link disc, in fixed coordinates for an 80-pixel picture.
// Order matters: the white bubble, drawn second, covers the corner of the orange one, where x is
// 32 to 48 and y 36 to 40.
void drawBubbles (juce::Graphics& g, int w, int h)
{
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (2.0f);
    drawLinkDisc (g, area);
    // A rounded body with its tail under the bottom edge, pointing left or right.
    auto bubble = [&g] (juce::Rectangle<float> body, float tailX, bool pointsLeft, juce::Colour fill) {
        juce::Path p;
        p.addRoundedRectangle (body, 6.0f);
        // One pixel up into the body, so that tail and body overlap and no gap opens between them.
        const float y = body.getBottom() - 1.0f;
        // The tail's upper side is ten pixels wide and its tip lies nine below one end of it, the
        // left or the right, which gives the lean.
        p.addTriangle (tailX, y, tailX + 10.0f, y, pointsLeft ? tailX : tailX + 10.0f, y + 9.0f);
        g.setColour (fill);
        g.fillPath (p);
        g.setColour (orva::ksBlack());
        g.strokePath (p, juce::PathStrokeType (1.5f));
    };
    bubble ({ 14.0f, 18.0f, 34.0f, 22.0f }, 20.0f, true, orva::ksOrange());
    bubble ({ 32.0f, 36.0f, 34.0f, 22.0f }, 48.0f, false, juce::Colours::white);
    g.setColour (orva::ksBlack());
    // Dots centred at x 41, 49 and 57 and at y 47: the middle of the white bubble, which spans x
    // 32 to 66 and y 36 to 58.
    for (int i = 0; i < 3; ++i)
        g.fillEllipse (39.0f + 8.0f * (float) i, 45.0f, 4.0f, 4.0f);
}

// Turns a picture's name into its words and the side they lean to. "text_l_treb" gives "TREB" with
// a left justification, "text_master_volume" gives "MASTER VOLUME" centred. The justification is
// an output: whatever the caller put in is overwritten.
juce::String captionOf (const juce::String& name, juce::Justification& justification)
{
    auto words = juce::StringArray::fromTokens (name.fromFirstOccurrenceOf ("text_", false, false), "_", "");
    justification = juce::Justification::centred;
    // A side is read only when another word follows it; a lone "l" or "r" after "text_" is the
    // caption itself.
    if (words.size() > 1 && (words[0] == "l" || words[0] == "r"))
    {
        justification = words[0] == "l" ? juce::Justification::centredLeft : juce::Justification::centredRight;
        // Taken out after the side has been read from it, so that the letter does not show in the
        // caption.
        words.remove (0);
    }
    return words.joinIntoString (" ").toUpperCase();
}

void drawCaption (juce::Graphics& g, const juce::String& name, int w, int h)
{
    juce::Justification justification (juce::Justification::centred);
    const auto text = captionOf (name, justification);
    // Small captions in the bold face: at 7 pixels the regular one breaks up. The face
    // shrinks until the words leave a margin (the side of a caption must show), down to
    // a floor below which they are squeezed instead.
    juce::Font font ("DejaVu Sans", juce::jmin ((float) h, 11.0f) + (h <= 8 ? 1.0f : 0.0f), juce::Font::bold);
    // The height goes down in half-pixel steps. A picture 7 high starts at 8 and one 17 high at
    // 11, and both stop at 6 at the latest, however long the text is.
    while (font.getHeight() > 6.0f && font.getStringWidthFloat (text) > (float) w - 6.0f)
        font.setHeight (font.getHeight() - 0.5f);
    g.setFont (font);
    g.setColour (orva::ksLightGrey());
    // One line, squeezed to no less than half its natural width if it still does not fit at the
    // floor height.
    g.drawFittedText (text, 0, 0, w, h, justification, 1, 0.5f);
}

// Preferences icons: dark line art on the light page buttons.
void drawPrefsIcon (juce::Graphics& g, const juce::String& name, int w, int h)
{
    const auto ink = orva::ksBlack();
    // The preferences pictures in the table are 64 by 48, so the centre is 32, 24. Some shapes are
    // placed from it and others by fixed coordinates, and the two agree at this size only.
    const float cx = (float) w / 2.0f, cy = (float) h / 2.0f;
    g.setColour (ink);
    if (name == "prefs_general")
    {
        // A cog: a ring with eight teeth.
        for (int i = 0; i < 8; ++i)
        {
            juce::Path tooth;
            // Built upright around the origin, between 12 and 20 pixels above it, so that a turn
            // about the origin carries the tooth around the cog.
            tooth.addRectangle (-3.5f, -20.0f, 7.0f, 8.0f);
            // The turn has to come before the move, or the tooth would swing around the picture's
            // corner. A step is 45 degrees, clockwise: tooth 2 points right, tooth 4 down.
            tooth.applyTransform (juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::pi / 4.0f).translated (cx, cy));
            g.fillPath (tooth);
        }
        // A five-pixel line at radius 14 covers 11.5 to 16.5, so the ring swallows the inner ends
        // of the teeth at 12.
        g.drawEllipse (cx - 14.0f, cy - 14.0f, 28.0f, 28.0f, 5.0f);
        g.setColour (orva::ksOrange());
        g.fillEllipse (cx - 5.0f, cy - 5.0f, 10.0f, 10.0f);
    }
    else if (name == "prefs_misc")
    {
        // A loudspeaker with two sound waves.
        juce::Path speaker;
        // The outline mirrors itself about y 24, the middle of the picture: the box runs from 18
        // to 30 and the cone widens to 8 and 40.
        speaker.startNewSubPath (14.0f, 18.0f);
        speaker.lineTo (22.0f, 18.0f);
        speaker.lineTo (32.0f, 8.0f);
        speaker.lineTo (32.0f, 40.0f);
        speaker.lineTo (22.0f, 30.0f);
        speaker.lineTo (14.0f, 30.0f);
        speaker.closeSubPath();
        g.fillPath (speaker);
        g.setColour (orva::ksOrange());
        for (float r : { 8.0f, 14.0f })
        {
            juce::Path wave;
            // Counted clockwise from the top, 0.6 to pi - 0.6 is the right-hand side of a circle
            // without its ends, so the waves face away from the loudspeaker. Their centre lies two
            // pixels right of the cone's edge at 32.
            wave.addCentredArc (34.0f, cy, r, r, 0.0f, 0.6f, juce::MathConstants<float>::pi - 0.6f, true);
            g.strokePath (wave, juce::PathStrokeType (3.0f));
        }
    }
    else if (name == "prefs_keys")
    {
        // Three rows of keys and a space bar.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 6; ++col)
                g.drawRoundedRectangle (6.0f + (float) col * 9.0f + (float) row * 2.0f, 6.0f + (float) row * 10.0f, 7.0f, 8.0f, 1.5f, 1.5f);
        // The keys start at x 6 and are nine apart, with a shift of two to the right from one row
        // to the next. The third row ends at y 34, three pixels above the bar.
        g.setColour (orva::ksOrange());
        g.fillRoundedRectangle (16.0f, 37.0f, 32.0f, 6.0f, 2.0f);
    }
    else if (name == "prefs_midi")
    {
        // A five-pin DIN socket.
        g.drawEllipse (cx - 20.0f, cy - 20.0f, 40.0f, 40.0f, 4.0f);
        for (int i = 0; i < 5; ++i)
        {
            const float angle = juce::MathConstants<float>::pi * (0.5f + (float) i * 0.25f);
            g.fillEllipse (cx - 12.0f * std::cos (angle) - 2.5f, cy + 12.0f * std::sin (angle) - 2.5f - 2.0f, 5.0f, 5.0f);
        }
        g.setColour (orva::ksOrange());
        g.fillRect (cx - 3.0f, cy - 19.0f, 6.0f, 5.0f);
    }
    else if (name == "prefs_record")
    {
        // The record button.
        g.drawEllipse (cx - 19.0f, cy - 19.0f, 38.0f, 38.0f, 3.0f);
        // The one mark among these icons that is red instead of orange. Its radius of 13 leaves a
        // gap inside the ring, whose line ends at 17.5.
        g.setColour (juce::Colours::red.darker (0.1f));
        g.fillEllipse (cx - 13.0f, cy - 13.0f, 26.0f, 26.0f);
    }
    else
    {
        // About: an "i" in a circle.
        g.drawEllipse (cx - 19.0f, cy - 19.0f, 38.0f, 38.0f, 3.0f);
        // This branch also takes a name that the tests above do not know, so a new page's picture
        // shows the "i" until it gets a branch of its own. The dot ends at y 18 and the stem
        // starts at 21.
        g.setColour (orva::ksOrange());
        g.fillEllipse (cx - 3.0f, cy - 12.0f, 6.0f, 6.0f);
        g.fillRect (cx - 3.0f, cy - 3.0f, 6.0f, 15.0f);
    }
}

// A jog wheel seen from above, placed by its rectangle so that wheels of 52, 56 and 100 pixels can
// share it. The inner ring scales with the size; the rim and the mark keep fixed margins.
void drawJog (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (orva::ksBlack());
    g.fillEllipse (area);
    g.setColour (orva::ksGrey());
    g.drawEllipse (area.reduced (2.0f), 2.0f);
    // Taking 30 percent of the width off each side leaves a ring 40 percent as wide: 20.8 across
    // in a wheel of 52.
    g.drawEllipse (area.reduced (area.getWidth() * 0.3f), 1.0f);
    g.setColour (orva::ksOrange());
    const auto c = area.getCentre();
    // A position mark from the centre straight up, stopping four pixels inside the rim.
    g.drawLine (c.x, c.y, c.x, area.getY() + 4.0f, 2.0f);
}

// Fills a grid whose first knob has its top-left corner at x, y. The step is the distance from one
// knob to the next, and a knob takes 70 percent of it: a step of 15 gives knobs 10.5 across with
// gaps of 4.5.
void drawKnobs (juce::Graphics& g, float x, float y, int columns, int rows, float step)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const float kx = x + (float) c * step, ky = y + (float) r * step;
            g.setColour (orva::ksBlack());
            g.fillEllipse (kx, ky, step * 0.7f, step * 0.7f);
            g.setColour (orva::ksLightGrey());
            // From the knob's centre, 0.35 of a step in and down, to a pixel under its top.
            g.drawLine (kx + step * 0.35f, ky + step * 0.35f, kx + step * 0.35f, ky + 1.0f, 1.0f);
        }
}

// x and y give the top-left corner of the two-pixel slot, not of the cap. The cap is ten pixels
// across the slot and five along it, and so reaches four beyond the slot on either side; a caller
// has to leave that much room.
void drawFader (juce::Graphics& g, float x, float y, float length, bool vertical)
{
    g.setColour (orva::ksBlack());
    if (vertical)
    {
        g.fillRect (x, y, 2.0f, length);
        g.setColour (orva::ksLightGrey());
        // The cap starts at 40 percent of the length: a slot of 40 from y 10 has it at 26 to 31.
        g.fillRect (x - 4.0f, y + length * 0.4f, 10.0f, 5.0f);
    }
    else
    {
        g.fillRect (x, y, length, 2.0f);
        g.setColour (orva::ksLightGrey());
        g.fillRect (x + length * 0.45f, y - 4.0f, 5.0f, 10.0f);
    }
}

// Controllers: a grey body with the controls that tell them apart.
void drawController (juce::Graphics& g, const juce::String& name, int w, int h)
{
    const float fw = (float) w, fh = (float) h;
    // The table marks the controllers as opaque, so the corners outside the rounded body need a
    // colour of their own.
    g.fillAll (orva::ksLightGrey());
    g.setColour (orva::ksGrey());
    g.fillRoundedRectangle (2.0f, 2.0f, fw - 4.0f, fh - 4.0f, 6.0f);
    g.setColour (orva::ksBlack());
    g.drawRoundedRectangle (2.0f, 2.0f, fw - 4.0f, fh - 4.0f, 6.0f, 1.5f);

    if (name == "vcm")
    {
        // A flat mixer: two channel strips of knobs, faders, a crossfader.
        drawKnobs (g, 12.0f, 8.0f, 2, 3, 15.0f);
        // Placed from the right edge, so the block follows the width: at 200 it starts at x 158.
        drawKnobs (g, fw - 42.0f, 8.0f, 2, 3, 15.0f);
        drawFader (g, 62.0f, 10.0f, 40.0f, true);
        drawFader (g, fw - 64.0f, 10.0f, 40.0f, true);
        // Starting half of its length of 44 left of the middle centres the crossfader.
        drawFader (g, fw / 2.0f - 22.0f, fh - 12.0f, 44.0f, false);
    }
    else if (name == "vci")
    {
        // Two jog wheels and knobs between them.
        drawJog (g, { 8.0f, 40.0f, 52.0f, 52.0f });
        // At 160 wide the wheels take x 8 to 60 and 100 to 152. The knobs, starting at 80 - 15 =
        // 65, end at 90.5 and so fit between them.
        drawJog (g, { fw - 60.0f, 40.0f, 52.0f, 52.0f });
        drawKnobs (g, fw / 2.0f - 15.0f, 24.0f, 2, 4, 15.0f);
        drawFader (g, fw / 2.0f - 18.0f, fh - 12.0f, 36.0f, false);
    }
    else if (name == "cdj")
    {
        // A player: display on top, the jog, play and cue below.
        g.setColour (orva::ksBlack());
        g.fillRect (14.0f, 12.0f, fw - 28.0f, 26.0f);
        g.setColour (orva::ksOrange());
        g.fillRect (20.0f, 20.0f, fw * 0.45f, 4.0f);
        // A wheel of 100 centred in 153 spans x 26.5 to 126.5 and y 50 to 150. The two buttons
        // start at fh - 38 = 162 and so lie below it.
        drawJog (g, { fw / 2.0f - 50.0f, 50.0f, 100.0f, 100.0f });
        g.setColour (orva::ksOrange());
        g.fillEllipse (14.0f, fh - 38.0f, 22.0f, 22.0f);
        g.setColour (orva::ksBlack());
        g.fillEllipse (44.0f, fh - 38.0f, 22.0f, 22.0f);
        // The slot at x 131 has a cap from 127 to 137, which just clears the wheel's edge at
        // 126.5.
        drawFader (g, fw - 22.0f, 60.0f, 80.0f, true);
    }
    else
    {
        // Two jogs with a mixer between them.
        drawJog (g, { 10.0f, 70.0f, 56.0f, 56.0f });
        // Any name but the three tested above ends up in this branch; in the table that is
        // "totalcontrol", 200 by 180. The wheels leave x 66 to 134 free for the knobs and faders
        // in the middle.
        drawJog (g, { fw - 66.0f, 70.0f, 56.0f, 56.0f });
        drawKnobs (g, fw / 2.0f - 22.0f, 14.0f, 3, 3, 15.0f);
        drawFader (g, fw / 2.0f - 12.0f, 70.0f, 50.0f, true);
        drawFader (g, fw / 2.0f + 12.0f, 70.0f, 50.0f, true);
        drawFader (g, fw / 2.0f - 25.0f, fh - 20.0f, 50.0f, false);
        g.setColour (orva::ksBlack());
        // A dark display above each wheel, mirrored about the middle: x 14 to 62 and 138 to 186.
        g.fillRect (14.0f, 14.0f, 48.0f, 18.0f);
        g.fillRect (fw - 62.0f, 14.0f, 48.0f, 18.0f);
    }
}

// The splash screen writes the version over the bottom-right corner in orange, so the
// picture keeps that corner plain and its own orange well away from it.
void drawSplash (juce::Graphics& g, int w, int h)
{
    const float fw = (float) w, fh = (float) h;
    // The gradient reaches black at three quarters of the height, y 187.5 of 250, just where the
    // plain black strip begins, so no edge shows between them.
    g.setGradientFill (juce::ColourGradient (orva::ksGrey().darker (0.6f), 0.0f, 0.0f, orva::ksBlack(), 0.0f, fh * 0.75f, false));
    g.fillAll();
    g.setColour (orva::ksBlack());
    g.fillRect (0.0f, fh * 0.75f, fw, fh * 0.25f);

    // The record spans x 28 to 128 and y 63 to 163. With an area of 100 the inset of 34 leaves a
    // label of radius 16.
    drawRecord (g, { 28.0f, fh * 0.5f - 62.0f, 100.0f, 100.0f }, 34.0f, 5.0f);

    g.setColour (orva::ksOrange());
    g.setFont (juce::Font ("DejaVu Sans", 64.0f, juce::Font::bold));
    // The box starts at x 140, to the right of the record, and its width of w - 150 ends it ten
    // pixels before the picture's right side.
    g.drawText ("TARSK", 140, (int) (fh * 0.5f) - 52, w - 150, 64, juce::Justification::centredLeft, false);
    g.fillRect (144.0f, fh * 0.5f + 16.0f, fw - 170.0f, 3.0f);
    g.setColour (orva::ksLightGrey());
    g.setFont (juce::Font ("DejaVu Sans", 14.0f, juce::Font::bold));
    // The lowest thing drawn apart from the background: its box ends at 125 + 24 + 18 = 167, above
    // the plain strip. Anything added further down would come near the version text.
    g.drawText ("KESTRUNE", 144, (int) (fh * 0.5f) + 24, w - 170, 18, juce::Justification::centredLeft, false);
}

// The media rack's pictures ---------------------------------------------------------

// A pane's toolbar icon on transparent, in light grey with an orange detail, drawn
// within a 48-pixel square (the toolbar scales it to fit).
void drawPaneIcon (juce::Graphics& g, const char* name, int w, int h)
{
    // Made a juce::String so that the comparisons below look at the text; == between two char
    // pointers would compare addresses.
    const juce::String n (name);
    const float fw = (float) w, fh = (float) h;
    g.setColour (orva::ksLightGrey());
    if (n == "collection")
    {
        for (int i = 0; i < 3; ++i) // a stack of records
        {
            // Outlines seven pixels apart, at x 6, 13 and 20. As they are not filled they show
            // through one another, and the last ends at x 46 of 48.
            const float x = 6.0f + (float) i * 7.0f;
            g.drawRoundedRectangle (x, 10.0f, 26.0f, 30.0f, 2.0f, 2.0f);
        }
        g.setColour (orva::ksOrange());
        g.fillEllipse (25.0f, 18.0f, 14.0f, 14.0f);
    }
    else if (n == "info")
    {
        g.drawEllipse (6.0f, 6.0f, fw - 12.0f, fh - 12.0f, 3.0f);
        g.setColour (orva::ksOrange());
        g.fillEllipse (fw * 0.5f - 3.0f, 13.0f, 6.0f, 6.0f);
        g.fillRect (fw * 0.5f - 2.5f, 22.0f, 5.0f, 14.0f);
    }
    else if (n == "playlist")
    {
        // Four lines, eight pixels apart, take up y 10 to 38. Their middle, 24, is also the height
        // of the play triangle's tip, so the two line up.
        for (int i = 0; i < 4; ++i)
            g.fillRect (8.0f, 10.0f + (float) i * 8.0f, 24.0f, 4.0f);
        g.setColour (orva::ksOrange());
        juce::Path p;
        p.addTriangle (34.0f, 14.0f, 34.0f, 34.0f, 44.0f, 24.0f);
        g.fillPath (p);
    }
    else if (n == "explorer")
    {
        juce::Path folder;
        // The outline starts with the tab: its top lies at y 12, and the slant from x 18 to 22
        // brings it down to the folder's own top at 16.
        folder.startNewSubPath (5.0f, 12.0f);
        folder.lineTo (18.0f, 12.0f);
        folder.lineTo (22.0f, 16.0f);
        folder.lineTo (43.0f, 16.0f);
        folder.lineTo (43.0f, 38.0f);
        folder.lineTo (5.0f, 38.0f);
        folder.closeSubPath();
        g.strokePath (folder, juce::PathStrokeType (3.0f));
        g.setColour (orva::ksOrange());
        g.fillRect (9.0f, 22.0f, 30.0f, 3.0f);
    }
    else // the iTunes library: a note
    {
        // Besides "itunes_logo" this branch takes any name unknown to the tests above. The right
        // half of the note, head and stem, sits four pixels higher than the left.
        g.fillEllipse (8.0f, 30.0f, 12.0f, 10.0f);
        g.fillEllipse (28.0f, 26.0f, 12.0f, 10.0f);
        g.fillRect (17.0f, 10.0f, 3.0f, 25.0f);
        g.fillRect (37.0f, 6.0f, 3.0f, 25.0f);
        g.setColour (orva::ksOrange());
        juce::Path beam;
        // The beam follows the same slope: its corners stand at y 10 and 16 on the left and at 6
        // and 12 on the right, so it covers the tops of both stems.
        beam.addQuadrilateral (17.0f, 10.0f, 40.0f, 6.0f, 40.0f, 12.0f, 17.0f, 16.0f);
        g.fillPath (beam);
    }
}

// "dock_<pane>_<state>": a rounded key with a down arrow (back to the toolbar); the
// "on" states are filled in orange, the "over" states ringed in white.
void drawMinimiser (juce::Graphics& g, const char* name, int w, int h)
{
    const juce::String n (name);
    // Two tests are needed, as "_on" with its underscore does not fit the end of "_overon". The
    // underscore has its use: a bare "on" would also fit a name that stops at "collection".
    const bool on = n.endsWith ("_on") || n.endsWith ("_overon");
    // True for "_overon" and "_overoff" alike, so the ring does not depend on the fill.
    const bool over = n.contains ("_over");
    const juce::Rectangle<float> key (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f);
    g.setColour (on ? orva::ksOrange() : orva::ksGrey().darker (0.4f));
    g.fillRoundedRectangle (key, 4.0f);
    g.setColour (over ? juce::Colours::white : orva::ksBlack());
    // Moved in by half a pixel, so that the one-pixel line lies wholly within the key.
    g.drawRoundedRectangle (key.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (on ? orva::ksBlack() : orva::ksLightGrey());
    juce::Path arrow;
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f;
    // Twelve wide and seven high about the centre: x 11.5 to 23.5 and y 8 to 15 in a 35 by 22
    // picture.
    arrow.addTriangle (cx - 6.0f, cy - 3.0f, cx + 6.0f, cy - 3.0f, cx, cy + 4.0f);
    g.fillPath (arrow);
}

// The lens takes its size from the height alone, which is why the width has no name here: a height
// of 17 gives a diameter of 11.
void drawSpotlight (juce::Graphics& g, int, int h)
{
    const float d = (float) h - 6.0f;
    g.setColour (orva::ksGrey().darker (0.6f));
    g.drawEllipse (3.0f, 2.0f, d, d, 2.0f);
    // The diagonal meets the circle at 0.5 + 0.354, about 0.85 of the diameter, so the handle
    // starts on the rim: here it runs from 12.35, 11.35 to 18, 17.
    g.drawLine (3.0f + d * 0.85f, 2.0f + d * 0.85f, 3.0f + d + 4.0f, 2.0f + d + 4.0f, 2.5f);
    juce::Path arrow; // the criteria menu opens below
    arrow.addTriangle (16.0f, 9.0f, 21.0f, 9.0f, 18.5f, 12.0f);
    g.fillPath (arrow);
}

// An iTunes tree row's icon on transparent, in the tree's dark blue with an orange detail.
void drawITunesRow (juce::Graphics& g, const char* name, int w, int h)
{
    // The shapes are mostly placed as fractions of the picture's size, so these icons follow a
    // change of size in the table.
    const float fw = (float) w, fh = (float) h;
    const juce::Colour blue (25, 86, 173);
    if (juce::String (name) == "ituneslibrary")
    {
        g.setColour (blue);
        g.fillRoundedRectangle (1.0f, 1.0f, fw - 2.0f, fh - 2.0f, 3.0f);
        g.setColour (juce::Colours::white);
        // At 20 pixels the note's head spans x 5 to 10 and the stem 9 to 10.4, so the two overlap.
        // The orange flag starts at the top of the stem.
        g.fillEllipse (fw * 0.25f, fh * 0.6f, fw * 0.25f, fh * 0.2f);
        g.fillRect (fw * 0.45f, fh * 0.2f, fw * 0.07f, fh * 0.5f);
        g.setColour (orva::ksOrange());
        g.fillRect (fw * 0.45f, fh * 0.2f, fw * 0.3f, fh * 0.1f);
        // Ends the library's icon; going on would paint the playlist's lines over it.
        return;
    }
    g.setColour (blue);
    // The lines start at 15 percent of the height and come every 20 percent: at 20 pixels that is
    // y 3, 7, 11 and 15, each two high.
    for (int i = 0; i < 4; ++i)
        g.fillRect (fw * 0.1f, fh * (0.15f + 0.2f * (float) i), fw * 0.55f, fh * 0.1f);
    g.setColour (orva::ksOrange());
    juce::Path p;
    p.addTriangle (fw * 0.72f, fh * 0.3f, fw * 0.72f, fh * 0.7f, fw * 0.95f, fh * 0.5f);
    g.fillPath (p);
}

// Mixer widgets ------------------------------------------------------------------------

juce::Colour mixerColourOf (const juce::String& name)
{
    // The underscore belongs to the test: "rec_a_on" and "rec_off" also begin with an "r" but have
    // to come out orange, not red.
    if (name.startsWith ("l_"))
        return orva::ksYellow();
    if (name.startsWith ("r_"))
        return orva::ksRed();
    return orva::ksOrange();
}

// Off: a dark body framed in the side's colour; on: a body in the colour. The "over"
// pictures frame the body in light grey, so hovering shows.
void drawMixerSwitch (juce::Graphics& g, const juce::String& name, int w, int h)
{
    const auto colour = mixerColourOf (name);
    // The state is read from the end of the name and the side from its start, so
    // "l_eq_mute_overon" is a yellow body in a light grey frame.
    const bool on = name.endsWith ("_on") || name.endsWith ("_overon");
    const bool over = name.contains ("_over");
    // The body has rounded corners and a margin of two pixels, and the table marks these pictures
    // as opaque, so the whole area has to be filled first.
    g.fillAll (orva::ksBlack());
    const auto body = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (2.0f);
    g.setColour (on ? colour : orva::ksGrey().darker (0.3f));
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (over ? orva::ksLightGrey() : colour);
    g.drawRoundedRectangle (body, 3.0f, 1.5f);
    // A lamp in the middle: dark when on, the colour when off.
    const float d = juce::jmin ((float) h * 0.35f, 8.0f);
    // The lamp's diameter is 35 percent of the height but at most 8: 7.7 at a height of 22, and 8
    // at 29, where 35 percent would be 10.15. The lowered alpha blends with the body beneath and
    // leaves the picture opaque.
    g.setColour (on ? orva::ksBlack() : colour.withAlpha (0.6f));
    g.fillEllipse (body.withSizeKeepingCentre (d, d));
}

void drawMixerThumb (juce::Graphics& g, const juce::String& name, int w, int h)
{
    const auto colour = mixerColourOf (name);
    // The thumbs in the tables come as "_on" and "_off" alone, so unlike a switch this has no
    // "_over" to look for.
    const bool on = name.endsWith ("_on");
    const auto body = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (1.0f);
    g.setColour (on ? colour : orva::ksLightGrey());
    g.fillRoundedRectangle (body, 3.0f);
    // Thumb and line swap roles: lit, the thumb has the side's colour and a black line; idle, it
    // is grey and the line carries the colour, so the side still shows.
    g.setColour (on ? orva::ksBlack() : colour);
    // The line follows the longer side: a volume thumb of 34 by 20 gets a horizontal one, the
    // crossfader's of 20 by 34 a vertical one.
    if (w > h)
        g.fillRect (2, h / 2 - 1, w - 4, 2);
    else
        g.fillRect (w / 2 - 1, 2, 2, h - 4);
}

// Paints a strip of square frames, each as wide as the strip is high. The table's 2496 by 39 holds
// exactly 64 of them.
void drawMixerKnob (juce::Graphics& g, const juce::String& name, int w, int h)
{
    const auto colour = mixerColourOf (name);
    // Sets the angle between frames as well as their number, so a change has to go together with
    // the strips' width in the table, which is 64 x 39.
    constexpr int frames = 64;
    // The radius is fixed and leaves room, in a frame of 39, for the ring from 15 to 19 that
    // drawMixerMask cuts out around the knob.
    const float size = (float) h, radius = 14.0f;
    // A strip too narrow for 64 frames gets as many as fit whole; the angle from one to the next
    // stays the same.
    for (int k = 0; k < juce::jmin (frames, w / h); ++k)
    {
        // Frame k begins at k x size, so frame 1 has its centre at 39 + 19.5 = 58.5.
        const float cx = (float) k * size + size / 2.0f, cy = size / 2.0f;
        g.setColour (orva::ksGrey());
        g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
        g.setColour (orva::ksBlack());
        // Half a pixel further in than the disc, so that the outline does not widen it.
        g.drawEllipse (cx - radius + 0.5f, cy - radius + 0.5f, 2.0f * radius - 1.0f, 2.0f * radius - 1.0f, 1.0f);
        // The frame's angle, clockwise from straight up.
        const float angle = (float) k * juce::MathConstants<float>::twoPi / (float) frames;
        // Frame 16 is a quarter turn: dx is 1 and dy 0, so it points right, and frame 32 points
        // down. One frame makes 5.625 degrees.
        const float dx = std::sin (angle), dy = -std::cos (angle);
        g.setColour (colour);
        // The pointer runs from 3 to 12 pixels out from the centre, which keeps it off the outline
        // at 14.
        g.drawLine (cx + dx * 3.0f, cy + dy * 3.0f, cx + dx * (radius - 2.0f), cy + dy * (radius - 2.0f), 3.0f);
    }
}

void drawMixerMask (juce::Graphics& g, int w, int h)
{
    // Even-odd filling leaves the ring between radius 15 and 19 transparent.
    const float cx = (float) w / 2.0f, cy = (float) h / 2.0f;
    // A point outside the outer circle lies in one shape, a point in the ring in two, a point
    // within the inner circle in three. Odd counts are painted, so corners and centre are covered
    // and the ring is not.
    juce::Path mask;
    mask.addRectangle (0.0f, 0.0f, (float) w, (float) h);
    mask.addEllipse (cx - 19.0f, cy - 19.0f, 38.0f, 38.0f);
    mask.addEllipse (cx - 15.0f, cy - 15.0f, 30.0f, 30.0f);
    // A path starts out with the non-zero rule, which goes by the direction of the outlines
    // instead of their count, so this has to be set before the fill.
    mask.setUsingNonZeroWinding (false);
    g.setColour (orva::ksBlack());
    g.fillPath (mask);
}

// Deck widgets -------------------------------------------------------------------------

struct DeckName
{
    // What a deck picture's name says, taken apart by splitDeckName: "l_loop_in_overon" gives the
    // stem "loop_in" and the suffix "overon", with yellow as its colour. The stem is the key into
    // the captions.
    juce::String stem, suffix;
    juce::Colour colour;
    // False for pictures that serve both decks, such as "locator". Their colour is then light
    // grey, and drawDeckButton gives them a plain grey frame.
    bool sided;
};

// "<side>_<stem>_<suffix>" with side "l_" or "r_" (or none) and suffix one of the state
// words (or none, which reads as "off").
DeckName splitDeckName (const juce::String& name)
{
    DeckName d;
    d.sided = name.startsWith ("l_") || name.startsWith ("r_");
    d.colour = name.startsWith ("l_") ? orva::ksYellow() : name.startsWith ("r_") ? orva::ksRed() : orva::ksLightGrey();
    // The side's two characters go first, so that both decks' pictures end with the same stem.
    d.stem = d.sided ? name.substring (2) : name;
    // Stays in place when no state word is found: "locator" keeps its whole name as the stem and
    // reads as "off".
    d.suffix = "off";
    // At most one of these can fit, whatever their order: the leading underscore keeps "_off" from
    // matching "_overoff" or "_downoff", and "_on" from matching "_overon".
    for (const char* suffix : { "_overoff", "_overon", "_downoff", "_off", "_on" })
        if (d.stem.endsWith (suffix))
        {
            // Kept without the underscore, as the painters compare it with "on", "overon" and
            // "downoff".
            d.suffix = juce::String (suffix).substring (1);
            d.stem = d.stem.dropLastCharacters ((int) std::strlen (suffix));
            // One state word is taken off and no more, even if the shortened stem should end in
            // another.
            break;
        }
    return d;
}

juce::String deckCaption (const juce::String& stem)
{
    // Maps a stem to its words. Both sides share the rows, as the stem carries no side. A new
    // button needs a row here, or it is drawn without words. A line break in a caption makes
    // drawDeckButton lay out two lines.
    struct Entry { const char* stem; const char* caption; };
    static const Entry captions[] = {
        { "cue_stop", "CUE" }, { "cue_play", "CUE\nPLAY" }, { "vinyl_mode", "VINYL" },
        { "speed_select_speed", "SPEED" }, { "speed_select_tempo", "TEMPO" }, { "speed_select_hybrid", "HYBRID" },
        { "wave_tick", "S" }, { "wave_zoom_plus", "+" }, { "wave_zoom_minus", "-" }, { "zoom_reset", "=" },
        { "reverse", "REV" }, { "sync", "SYNC" }, { "match", "MATCH" }, { "hotcue", "HOT" },
        { "loop", "LOOP" }, { "loop_in", "IN" }, { "loop_out", "OUT" },
        { "loop_move_minus", "<" }, { "loop_move_plus", ">" },
        { "loopsize_00_125", "1/8" }, { "loopsize_00_250", "1/4" }, { "loopsize_00_500", "1/2" },
        { "loopsize_01_000", "1" }, { "loopsize_02_000", "2" }, { "loopsize_04_000", "4" },
        { "loopsize_08_000", "8" }, { "loopsize_16_000", "16" },
        { "pitch_bend_plus", ">>" }, { "pitch_bend_minus", "<<" }, { "pitch_reset", "0" },
        { "pitch_plus", "+" }, { "pitch_minus", "-" },
        { "loopsize_move_minus", "-" }, { "loopsize_move_plus", "+" },
        { "delocator", "x" },
    };
    // Whole stems are compared, so "loop" does not catch "loop_in", and the order of the rows is
    // free because no stem appears twice.
    for (const auto& e : captions)
        if (stem == e.stem)
            return e.caption;
    return {}; // play_pause has a glyph; active_channel and locator carry no words
}

// Off: a dark body framed in the side's colour, the caption in the colour; on: the body
// in the colour, the caption dark; pressed ("_downoff"): the body in a dark shade of the
// colour; the "over" pictures frame the body in white, so hovering shows.
void drawDeckButton (juce::Graphics& g, const juce::String& name, int w, int h)
{
    const auto d = splitDeckName (name);
    // These three flags come from one suffix, so "lit" and "down" cannot both hold: a "downoff"
    // picture is pressed but not lit.
    const bool lit = d.suffix == "on" || d.suffix == "overon";
    const bool over = d.suffix.startsWith ("over");
    const bool down = d.suffix == "downoff";
    // Fills the corners that the rounded body leaves open, as the table marks these pictures as
    // opaque.
    g.fillAll (orva::ksBlack());
    const auto body = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (1.0f);
    g.setColour (lit ? d.colour : down ? d.colour.darker (0.8f) : orva::ksGrey().darker (0.3f));
    g.fillRoundedRectangle (body, 2.0f);
    // The frame is chosen apart from the body: white wins in the "over" states, then a darker
    // shade of the side's colour, then grey for the pictures without a side.
    g.setColour (over ? juce::Colours::white : d.sided ? d.colour.darker (0.3f) : orva::ksGrey());
    g.drawRoundedRectangle (body, 2.0f, 1.0f);

    const auto ink = lit ? orva::ksBlack() : d.sided ? d.colour : orva::ksLightGrey();
    // The words keep four pixels off the edge, which leaves a height of 38 in a button 46 high and
    // of 12 in one 20 high.
    const auto area = juce::Rectangle<int> (0, 0, w, h).reduced (4);
    g.setColour (ink);
    if (d.stem == "play_pause")
    {
        // A play triangle and the two bars of pause.
        const float cy = (float) h / 2.0f, size = (float) h * 0.4f, x = (float) w / 2.0f - size;
        // At 72 by 46 the size is 18.4 and x is 17.6. The triangle runs to 32.3 and the bars, each
        // 5.5 wide, start at 37.8 and 47 and end at 52.6, so the whole sits about the middle at
        // 36.
        juce::Path glyph;
        glyph.addTriangle (x, cy - size / 2.0f, x, cy + size / 2.0f, x + size * 0.8f, cy);
        glyph.addRectangle (x + size * 1.1f, cy - size / 2.0f, size * 0.3f, size);
        glyph.addRectangle (x + size * 1.6f, cy - size / 2.0f, size * 0.3f, size);
        g.fillPath (glyph);
        return;
    }
    const auto caption = deckCaption (d.stem);
    // Stems without a row in the caption table, the locator and the active-channel bar among them,
    // stay a plain body with its frame.
    if (caption.isEmpty())
        return;
    const int lines = caption.contains ("\n") ? 2 : 1;
    // The lines share the height. The two lines of "cue_play" could have 38 / 2 = 19 each and are
    // held to 13; a button 20 high gets 12, and a delocator 14 high gets 6.
    const float height = juce::jmin (13.0f, (float) area.getHeight() / (float) lines);
    g.setFont (juce::Font ("DejaVu Sans", height, juce::Font::bold));
    // Has to be told the number of lines, or the caption with two could be set as one. Words too
    // wide for the area are squeezed, down to half their natural width.
    g.drawFittedText (caption, area, juce::Justification::centred, lines, 0.5f);
}

// The selector shows the item's text on its left two thirds (drawn by the widget) and a
// down arrow in the side's colour on the right third.
void drawPitchRange (juce::Graphics& g, const juce::String& name, int w, int h)
{
    // Side and state come from the name as for a deck button, but there is no lit look: the table
    // has "_off" and "_overoff" only.
    const auto d = splitDeckName (name);
    const bool over = d.suffix.startsWith ("over");
    g.fillAll (orva::ksBlack());
    const auto body = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (1.0f);
    g.setColour (orva::ksGrey().darker (0.3f));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (over ? juce::Colours::white : d.colour.darker (0.3f));
    g.drawRoundedRectangle (body, 2.0f, 1.0f);
    // Integer division makes the left part 110 / 3 = 36 of a width of 55, and the rest, 19, goes
    // to the right, so the two add up to the full width.
    const float third = (float) (w - 2 * w / 3), x = (float) (2 * w / 3), cy = (float) h / 2.0f;
    // Still in the frame's colour, so the divider turns white together with the frame.
    g.drawLine (x, 3.0f, x, (float) h - 3.0f, 1.0f);
    juce::Path arrow;
    // The arrow takes the middle half of the right part: x 40.75 to 50.25 at a width of 55, with
    // its tip at 45.5.
    arrow.addTriangle (x + third * 0.25f, cy - 3.0f, x + third * 0.75f, cy - 3.0f, x + third * 0.5f, cy + 4.0f);
    g.setColour (d.colour);
    g.fillPath (arrow);
}

void drawAcceptCursor (juce::Graphics& g, int w, int h)
{
    // Positions are fractions of the size, because the table asks for this cursor at 22 and at 32
    // pixels.
    const float fw = (float) w, fh = (float) h, cx = fw / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (cx - fw * 0.15f, fh * 0.08f);
    arrow.lineTo (cx + fw * 0.15f, fh * 0.08f);
    arrow.lineTo (cx + fw * 0.15f, fh * 0.42f);
    arrow.lineTo (cx + fw * 0.33f, fh * 0.42f);
    // The tip at 75 percent stays above the bar that starts at 82 percent: y 16.5 against 18 in
    // the 22-pixel picture.
    arrow.lineTo (cx, fh * 0.75f);
    arrow.lineTo (cx - fw * 0.33f, fh * 0.42f);
    arrow.lineTo (cx - fw * 0.15f, fh * 0.42f);
    arrow.closeSubPath();
    g.setColour (orva::ksLightGrey());
    g.fillPath (arrow);
    g.setColour (orva::ksBlack());
    g.strokePath (arrow, juce::PathStrokeType (1.0f));
    g.setColour (orva::ksOrange());
    g.fillRect (fw * 0.12f, fh * 0.82f, fw * 0.76f, fh * 0.1f);
}

void drawRefuseCursor (juce::Graphics& g, int w, int h)
{
    // The margin is a share of the width, 1.76 pixels at 22, so the two sizes of the cursor look
    // alike.
    const auto disc = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced ((float) w * 0.08f);
    g.setColour (orva::getFailureColour());
    g.fillEllipse (disc);
    g.setColour (orva::ksBlack());
    g.drawEllipse (disc, 1.0f);
    g.setColour (juce::Colours::white);
    // Taking 20 percent off left and right and 40 percent off top and bottom leaves a bar 60
    // percent as wide and 20 percent as high as the disc, centred on it.
    g.fillRect (disc.reduced (disc.getWidth() * 0.2f, disc.getHeight() * 0.4f));
}

// Turns one row into an image. The painter gets the row's size as w and h, and the name goes along
// only where the painter reads something from it.
juce::Image draw (const Picture& picture)
{
    const int w = picture.width, h = picture.height;
    // The last argument clears the image to transparent, so whatever a painter leaves alone stays
    // see-through. Pictures without a background depend on this, and the opaque check finds gaps
    // by it.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    // Having no default lets a compiler that warns about unhandled enum values point at a new one
    // that has no painter yet.
    switch (picture.art)
    {
        case Art::upperHalf: drawUpperHalf (g, w, h); break;
        case Art::lowerHalf: drawLowerHalf (g, w, h); break;
        case Art::framed: drawFramed (g, w, h, fillColour()); break;
        case Art::leftStripe: drawStripe (g, w, h, true); break;
        case Art::rightStripe: drawStripe (g, w, h, false); break;
        // The same painter as for framed; the fill alone tells them apart.
        case Art::recorder: drawFramed (g, w, h, orva::ksGrey().darker (0.5f)); break;
        case Art::sliderTrack: drawSliderTrack (g, w, h); break;
        case Art::thumbOff: drawThumb (g, w, h, orva::ksLightGrey()); break;
        case Art::thumbOver: drawThumb (g, w, h, orva::ksOrange()); break;
        case Art::zoomIcon: drawZoomIcon (g, w, h); break;
        case Art::logo: drawLogo (g, w, h); break;
        case Art::reload: drawReload (g, w, h); break;
        case Art::globe: drawGlobe (g, w, h); break;
        case Art::download: drawDownload (g, w, h); break;
        case Art::bubbles: drawBubbles (g, w, h); break;
        case Art::caption: drawCaption (g, picture.name, w, h); break;
        case Art::prefsIcon: drawPrefsIcon (g, picture.name, w, h); break;
        case Art::controller: drawController (g, picture.name, w, h); break;
        case Art::splash: drawSplash (g, w, h); break;
        case Art::paneIcon: drawPaneIcon (g, picture.name, w, h); break;
        case Art::minimiser: drawMinimiser (g, picture.name, w, h); break;
        case Art::spotlight: drawSpotlight (g, w, h); break;
        case Art::iTunesRow: drawITunesRow (g, picture.name, w, h); break;
        case Art::mixerSwitch: drawMixerSwitch (g, picture.name, w, h); break;
        case Art::mixerThumb: drawMixerThumb (g, picture.name, w, h); break;
        case Art::mixerKnob: drawMixerKnob (g, picture.name, w, h); break;
        case Art::mixerMask: drawMixerMask (g, w, h); break;
        case Art::deckButton: drawDeckButton (g, picture.name, w, h); break;
        case Art::pitchRange: drawPitchRange (g, picture.name, w, h); break;
        case Art::acceptCursor: drawAcceptCursor (g, w, h); break;
        case Art::refuseCursor: drawRefuseCursor (g, w, h); break;
    }
    return image;
}

// Only alpha 255 counts as opaque, so a smoothed edge that lets a little of the background through
// is caught as well. The first such pixel ends the search.
bool isOpaqueEverywhere (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 255)
                return false;
    return true;
}

// Returns false if the file cannot be opened, the PNG cannot be written or the stream reports an
// error, and leaves the message to main().
bool write (const juce::Image& image, const juce::File& file)
{
    // A juce::FileOutputStream on an existing file goes on at its end, so an older picture has to
    // be removed first or the new one would be added behind it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // The order counts: nothing is written to a stream that did not open, and the flush comes
    // before the status is read, as bytes still in the buffer could fail on their way out.
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out) && (out.flush(), out.getStatus().wasOk());
}
} // namespace

// The exit code tells the build what happened: 0 when the three tables are written, 1 when the
// folder, a picture or a file fails, 2 for a wrong number of arguments. The first failure ends the
// run and leaves the PNGs written before it in the folder.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Fonts need the framework's initialisation; no display is used.
    juce::ScopedJuceInitialiser_GUI framework;
    // A relative argument is taken from the current folder; an absolute one is used as it is.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Also succeeds when the folder is there already, so the program can be run again into the
    // same place.
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    // The parameter is auto because the three tables are arrays of different lengths and therefore
    // of different types. Taking it by reference keeps the length, which the loop over the rows
    // needs.
    auto writeAll = [&folder] (const auto& table)
    {
        for (const auto& picture : table)
        {
            const auto image = draw (picture);
            // Checked before writing, so a picture that is not as opaque as its row says is not
            // saved.
            if (picture.opaque && ! isOpaqueEverywhere (image))
            {
                std::fprintf (stderr, "%s is meant to be opaque but is not\n", picture.name);
                return false;
            }
            // The name goes into the file's name unchanged, so it has to be unique across the
            // three tables; a second row of the same name would replace the first one's picture.
            const auto file = folder.getChildFile (juce::String (picture.name) + ".png");
            if (! write (image, file))
            {
                std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                return false;
            }
        }
        return true;
    };
    // The && stops at the first table that fails, and the later ones are then not drawn. The
    // conditional binds last, so the chain as a whole picks 0 or 1.
    return writeAll (pictures) && writeAll (mixerPictures) && writeAll (deckPictures) ? 0 : 1;
}
