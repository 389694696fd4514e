/*
 * Checks the pictures built into the program against a table of expected sizes, opacity and
 * stretch lines, and samples single pixels to see that colours and shapes are where the user
 * interface needs them. The tests go through embedded(), which fetches a picture's PNG bytes by
 * name, and mostly on through decode(), which turns them into pixels. The table also steers the
 * tests: prefixes such as "text_" or "l_" and endings such as "_on" decide which checks a picture
 * gets. One test runs the external generator twice and needs its path in the environment.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "OrvaImages.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace
{
// One row per embedded picture. A new picture needs a row here, or the count check in the first
// test fails; a row without a picture fails when it is decoded.
struct Expected
{
    // The bare name, from which the resource name (logo becomes logo_png) and the generator's file
    // name (logo.png) are formed. Its prefix and ending matter too: renaming a picture can move it
    // into or out of the caption and deck-button checks.
    const char* name;
    // Exact pixel sizes. They also give the number of pixels that the opacity check expects, such
    // as 23 x 7 = 161 for text_time.
    int width, height;
    // True asks for alpha 255 in all pixels; false asks for at least one fully clear pixel. The
    // deck-button test passes over pictures marked false, so the flag also decides whether a deck
    // picture is sampled for its colour there.
    bool opaque;
    // Zero-based indices of the row and column that are repeated when the picture is stretched. An
    // index on the edge has a single neighbour to compare with: row 67 of the 68-row wave_top is
    // checked against row 66 alone, and row 0 of wave_bottom against row 1 alone.
    int sliceRow, sliceColumn; // -1: none
};

// The pictures the layout recipes name, with the sizes and slices the recipes give.
const Expected table[] = {
    { "logo_back_top", 101, 49, true, -1, -1 },
    { "logo_back_bottom", 101, 49, true, -1, -1 },
    { "matcher_top", 1079, 49, true, -1, 16 },
    { "matcher_bottom", 1079, 49, true, -1, 16 },
    { "slider_matcherzoom", 20, 67, false, -1, -1 },
    { "slider_matcherzoom_mobile_overoff", 18, 11, false, -1, -1 },
    { "slider_matcherzoom_mobile_off", 18, 11, false, -1, -1 },
    { "wave_zoom_icon", 20, 21, false, -1, -1 },
    { "song_top", 237, 23, true, 213, 23 },
    { "song_bottom", 237, 23, true, 213, 23 },
    { "wave_top", 200, 68, true, 67, 100 },
    { "wave_bottom", 200, 67, true, 0, 100 },
    { "text_time", 23, 7, false, -1, -1 },
    { "text_remain", 35, 7, false, -1, -1 },
    { "l_orvan", 499, 45, true, 22, 249 },
    { "r_orvan", 499, 45, true, 22, 249 },
    { "text_reverse", 21, 7, false, -1, -1 },
    { "text_pitchrange", 63, 7, false, -1, -1 },
    { "mixer", 282, 300, true, 150, 141 },
    { "rec_background", 282, 32, true, -1, -1 },
    { "text_master_volume", 61, 17, false, -1, -1 },
    { "text_cue_monitor", 61, 17, false, -1, -1 },
    { "text_a", 22, 23, false, -1, -1 },
    { "text_b", 22, 23, false, -1, -1 },
    { "text_l_gainmute", 54, 17, false, -1, -1 },
    { "text_r_gainmute", 54, 17, false, -1, -1 },
    { "text_l_treb", 40, 17, false, -1, -1 },
    { "text_l_mid", 40, 17, false, -1, -1 },
    { "text_l_bass", 40, 17, false, -1, -1 },
    { "text_r_treb", 40, 17, false, -1, -1 },
    { "text_r_mid", 40, 17, false, -1, -1 },
    { "text_r_bass", 40, 17, false, -1, -1 },
    { "logo", 90, 90, false, -1, -1 },
    { "reload", 20, 20, false, -1, -1 },
    { "orva", 80, 80, false, -1, -1 },
    { "update", 80, 80, false, -1, -1 },
    { "forum", 80, 80, false, -1, -1 },
    { "prefs_general", 64, 48, false, -1, -1 },
    { "prefs_misc", 64, 48, false, -1, -1 },
    { "prefs_keys", 64, 48, false, -1, -1 },
    { "prefs_midi", 64, 48, false, -1, -1 },
    { "prefs_record", 64, 48, false, -1, -1 },
    { "prefs_about", 64, 48, false, -1, -1 },
    { "vcm", 200, 63, true, -1, -1 },
    { "vci", 160, 115, true, -1, -1 },
    { "cdj", 153, 200, true, -1, -1 },
    { "totalcontrol", 200, 180, true, -1, -1 },
    { "splash", 400, 250, true, -1, -1 },
    // The media rack's pane icons, minimisers and search magnifier.
    { "collection", 48, 48, false, -1, -1 },
    { "info", 48, 48, false, -1, -1 },
    { "playlist", 48, 48, false, -1, -1 },
    { "explorer", 48, 48, false, -1, -1 },
    { "itunes_logo", 48, 48, false, -1, -1 },
    { "dock_collection_off", 35, 22, false, -1, -1 },
    { "dock_collection_on", 35, 22, false, -1, -1 },
    { "dock_collection_overoff", 35, 22, false, -1, -1 },
    { "dock_collection_overon", 35, 22, false, -1, -1 },
    { "dock_info_off", 35, 22, false, -1, -1 },
    { "dock_info_on", 35, 22, false, -1, -1 },
    { "dock_info_overoff", 35, 22, false, -1, -1 },
    { "dock_info_overon", 35, 22, false, -1, -1 },
    { "dock_playlist_off", 35, 22, false, -1, -1 },
    { "dock_playlist_on", 35, 22, false, -1, -1 },
    { "dock_playlist_overoff", 35, 22, false, -1, -1 },
    { "dock_playlist_overon", 35, 22, false, -1, -1 },
    { "dock_explorer_off", 35, 22, false, -1, -1 },
    { "dock_explorer_on", 35, 22, false, -1, -1 },
    { "dock_explorer_overoff", 35, 22, false, -1, -1 },
    { "dock_explorer_overon", 35, 22, false, -1, -1 },
    { "dock_itunes_off", 35, 22, false, -1, -1 },
    { "dock_itunes_on", 35, 22, false, -1, -1 },
    { "dock_itunes_overoff", 35, 22, false, -1, -1 },
    { "dock_itunes_overon", 35, 22, false, -1, -1 },
    { "spotlight", 22, 17, false, -1, -1 },
    // The iTunes tree's row icons.
    { "ituneslibrary", 20, 20, false, -1, -1 },
    { "itunesplaylist", 20, 20, false, -1, -1 },
    // The tempo editor's caption.
    { "text_bpm", 17, 7, false, -1, -1 },
    // The automatic-playlist panel's buttons and fade steppers.
    { "playlist_auto_play_off", 79, 21, true, -1, -1 },
    { "playlist_auto_play_on", 79, 21, true, -1, -1 },
    { "playlist_auto_play_overon", 79, 21, true, -1, -1 },
    { "playlist_auto_play_overoff", 79, 21, true, -1, -1 },
    { "playlist_previous_off", 53, 23, true, -1, -1 },
    { "playlist_previous_downoff", 53, 23, true, -1, -1 },
    { "playlist_previous_overoff", 53, 23, true, -1, -1 },
    { "playlist_next_off", 53, 23, true, -1, -1 },
    { "playlist_next_downoff", 53, 23, true, -1, -1 },
    { "playlist_next_overoff", 53, 23, true, -1, -1 },
    { "playlist_play_pause_off", 53, 23, true, -1, -1 },
    { "playlist_play_pause_on", 53, 23, true, -1, -1 },
    { "playlist_play_pause_overoff", 53, 23, true, -1, -1 },
    { "playlist_play_pause_overon", 53, 23, true, -1, -1 },
    { "playlist_repeat_off", 91, 21, true, -1, -1 },
    { "playlist_repeat_on", 91, 21, true, -1, -1 },
    { "playlist_repeat_overon", 91, 21, true, -1, -1 },
    { "playlist_repeat_overoff", 91, 21, true, -1, -1 },
    { "playlist_shuffle_off", 97, 21, true, -1, -1 },
    { "playlist_shuffle_on", 97, 21, true, -1, -1 },
    { "playlist_shuffle_overon", 97, 21, true, -1, -1 },
    { "playlist_shuffle_overoff", 97, 21, true, -1, -1 },
    { "playlist_fadetime_plus_off", 18, 23, true, -1, -1 },
    { "playlist_fadetime_plus_downoff", 18, 23, true, -1, -1 },
    { "playlist_fadetime_plus_overoff", 18, 23, true, -1, -1 },
    { "playlist_fadetime_minus_off", 18, 23, true, -1, -1 },
    { "playlist_fadetime_minus_downoff", 18, 23, true, -1, -1 },
    { "playlist_fadetime_minus_overoff", 18, 23, true, -1, -1 },
    // The mixer's and the recorder's widgets.
    { "l_eq_mute_off", 54, 22, true, -1, -1 },
    { "l_eq_mute_on", 54, 22, true, -1, -1 },
    { "l_eq_mute_overoff", 54, 22, true, -1, -1 },
    { "l_eq_mute_overon", 54, 22, true, -1, -1 },
    { "l_eq_treb_off", 40, 22, true, -1, -1 },
    { "l_eq_treb_on", 40, 22, true, -1, -1 },
    { "l_eq_treb_overoff", 40, 22, true, -1, -1 },
    { "l_eq_treb_overon", 40, 22, true, -1, -1 },
    { "l_mixer_monitor_off", 61, 29, true, -1, -1 },
    { "l_mixer_monitor_on", 61, 29, true, -1, -1 },
    { "l_mixer_monitor_overoff", 61, 29, true, -1, -1 },
    { "l_mixer_monitor_overon", 61, 29, true, -1, -1 },
    { "l_lineswitch_off", 82, 26, true, -1, -1 },
    { "l_lineswitch_on", 82, 26, true, -1, -1 },
    { "l_lineswitch_overoff", 82, 26, true, -1, -1 },
    { "l_lineswitch_overon", 82, 26, true, -1, -1 },
    { "l_slider_volume_mobile_on", 34, 20, false, -1, -1 },
    { "l_slider_volume_mobile_off", 34, 20, false, -1, -1 },
    { "l_knob", 2496, 39, false, -1, -1 },
    { "l_mask", 39, 39, false, -1, -1 },
    { "r_eq_mute_off", 54, 22, true, -1, -1 },
    { "r_eq_mute_on", 54, 22, true, -1, -1 },
    { "r_eq_mute_overoff", 54, 22, true, -1, -1 },
    { "r_eq_mute_overon", 54, 22, true, -1, -1 },
    { "r_eq_treb_off", 40, 22, true, -1, -1 },
    { "r_eq_treb_on", 40, 22, true, -1, -1 },
    { "r_eq_treb_overoff", 40, 22, true, -1, -1 },
    { "r_eq_treb_overon", 40, 22, true, -1, -1 },
    { "r_mixer_monitor_off", 61, 29, true, -1, -1 },
    { "r_mixer_monitor_on", 61, 29, true, -1, -1 },
    { "r_mixer_monitor_overoff", 61, 29, true, -1, -1 },
    { "r_mixer_monitor_overon", 61, 29, true, -1, -1 },
    { "r_lineswitch_off", 82, 26, true, -1, -1 },
    { "r_lineswitch_on", 82, 26, true, -1, -1 },
    { "r_lineswitch_overoff", 82, 26, true, -1, -1 },
    { "r_lineswitch_overon", 82, 26, true, -1, -1 },
    { "r_slider_volume_mobile_on", 34, 20, false, -1, -1 },
    { "r_slider_volume_mobile_off", 34, 20, false, -1, -1 },
    { "r_knob", 2496, 39, false, -1, -1 },
    { "r_mask", 39, 39, false, -1, -1 },
    { "slider_crossfader", 40, 10, false, -1, -1 },
    { "slider_crossfader_mobile_on", 20, 34, false, -1, -1 },
    { "slider_crossfader_mobile_off", 20, 34, false, -1, -1 },
    { "slider_volume", 10, 40, false, -1, -1 },
    { "master_knob", 2496, 39, false, -1, -1 },
    { "master_mask", 39, 39, false, -1, -1 },
    // The preview strip's button and seek bar; the bar stretches at its middle row.
    { "preview_play_pause_off", 50, 30, true, -1, -1 },
    { "preview_play_pause_on", 50, 30, true, -1, -1 },
    { "preview_play_pause_overon", 50, 30, true, -1, -1 },
    { "preview_play_pause_overoff", 50, 30, true, -1, -1 },
    { "preview_playbar", 28, 64, false, 32, -1 },
    { "preview_playbar_mobile_on", 24, 12, false, -1, -1 },
    { "preview_playbar_mobile_off", 24, 12, false, -1, -1 },
    { "rec_a_off", 32, 24, true, -1, -1 },
    { "rec_a_on", 32, 24, true, -1, -1 },
    { "rec_a_overoff", 32, 24, true, -1, -1 },
    { "rec_a_overon", 32, 24, true, -1, -1 },
    { "rec_b_off", 32, 24, true, -1, -1 },
    { "rec_b_on", 32, 24, true, -1, -1 },
    { "rec_b_overoff", 32, 24, true, -1, -1 },
    { "rec_b_overon", 32, 24, true, -1, -1 },
    { "rec_mix_off", 32, 24, true, -1, -1 },
    { "rec_mix_on", 32, 24, true, -1, -1 },
    { "rec_mix_overoff", 32, 24, true, -1, -1 },
    { "rec_mix_overon", 32, 24, true, -1, -1 },
    { "rec_off", 32, 24, true, -1, -1 },
    { "rec_on", 32, 24, true, -1, -1 },
    { "rec_overoff", 32, 24, true, -1, -1 },
    { "rec_overon", 32, 24, true, -1, -1 },
    // The deck panels' widgets, the pitch track (stretched at its middle row) and the drag cursors.
    { "l_play_pause_off", 72, 46, true, -1, -1 },
    { "l_play_pause_on", 72, 46, true, -1, -1 },
    { "l_play_pause_overoff", 72, 46, true, -1, -1 },
    { "l_play_pause_overon", 72, 46, true, -1, -1 },
    { "l_cue_stop_off", 72, 46, true, -1, -1 },
    { "l_cue_stop_on", 72, 46, true, -1, -1 },
    { "l_cue_stop_overoff", 72, 46, true, -1, -1 },
    { "l_cue_stop_overon", 72, 46, true, -1, -1 },
    { "l_cue_play_off", 72, 46, true, -1, -1 },
    { "l_cue_play_on", 72, 46, true, -1, -1 },
    { "l_cue_play_overoff", 72, 46, true, -1, -1 },
    { "l_cue_play_overon", 72, 46, true, -1, -1 },
    { "l_vinyl_mode_off", 66, 28, true, -1, -1 },
    { "l_vinyl_mode_on", 66, 28, true, -1, -1 },
    { "l_vinyl_mode_overoff", 66, 28, true, -1, -1 },
    { "l_vinyl_mode_overon", 66, 28, true, -1, -1 },
    { "l_speed_select_speed_off", 66, 28, true, -1, -1 },
    { "l_speed_select_speed_downoff", 66, 28, true, -1, -1 },
    { "l_speed_select_speed_overoff", 66, 28, true, -1, -1 },
    { "l_speed_select_tempo_off", 66, 28, true, -1, -1 },
    { "l_speed_select_tempo_downoff", 66, 28, true, -1, -1 },
    { "l_speed_select_tempo_overoff", 66, 28, true, -1, -1 },
    { "l_speed_select_hybrid_off", 66, 28, true, -1, -1 },
    { "l_speed_select_hybrid_downoff", 66, 28, true, -1, -1 },
    { "l_speed_select_hybrid_overoff", 66, 28, true, -1, -1 },
    { "l_wave_tick_off", 20, 20, true, -1, -1 },
    { "l_wave_tick_on", 20, 20, true, -1, -1 },
    { "l_wave_tick_overoff", 20, 20, true, -1, -1 },
    { "l_wave_tick_overon", 20, 20, true, -1, -1 },
    { "l_wave_zoom_plus_off", 20, 20, true, -1, -1 },
    { "l_wave_zoom_plus_overoff", 20, 20, true, -1, -1 },
    { "l_wave_zoom_plus_on", 20, 20, true, -1, -1 },
    { "l_wave_zoom_minus_off", 20, 20, true, -1, -1 },
    { "l_wave_zoom_minus_overoff", 20, 20, true, -1, -1 },
    { "l_wave_zoom_minus_on", 20, 20, true, -1, -1 },
    { "l_zoom_reset_off", 20, 20, true, -1, -1 },
    { "l_zoom_reset_overoff", 20, 20, true, -1, -1 },
    { "l_zoom_reset_on", 20, 20, true, -1, -1 },
    { "l_reverse_off", 35, 27, true, -1, -1 },
    { "l_reverse_on", 35, 27, true, -1, -1 },
    { "l_reverse_overoff", 35, 27, true, -1, -1 },
    { "l_reverse_overon", 35, 27, true, -1, -1 },
    { "l_sync_off", 42, 41, true, -1, -1 },
    { "l_sync_on", 42, 41, true, -1, -1 },
    { "l_sync_overoff", 42, 41, true, -1, -1 },
    { "l_sync_overon", 42, 41, true, -1, -1 },
    { "l_match_off", 42, 41, true, -1, -1 },
    { "l_match_on", 42, 41, true, -1, -1 },
    { "l_match_overoff", 42, 41, true, -1, -1 },
    { "l_match_overon", 42, 41, true, -1, -1 },
    { "l_hotcue_off", 42, 41, true, -1, -1 },
    { "l_hotcue_on", 42, 41, true, -1, -1 },
    { "l_hotcue_overoff", 42, 41, true, -1, -1 },
    { "l_hotcue_overon", 42, 41, true, -1, -1 },
    { "l_loop_off", 63, 20, true, -1, -1 },
    { "l_loop_on", 63, 20, true, -1, -1 },
    { "l_loop_overoff", 63, 20, true, -1, -1 },
    { "l_loop_overon", 63, 20, true, -1, -1 },
    { "l_loop_in_off", 31, 20, true, -1, -1 },
    { "l_loop_in_on", 31, 20, true, -1, -1 },
    { "l_loop_in_overoff", 31, 20, true, -1, -1 },
    { "l_loop_in_overon", 31, 20, true, -1, -1 },
    { "l_loop_out_off", 31, 20, true, -1, -1 },
    { "l_loop_out_on", 31, 20, true, -1, -1 },
    { "l_loop_out_overoff", 31, 20, true, -1, -1 },
    { "l_loop_out_overon", 31, 20, true, -1, -1 },
    { "l_loop_move_minus_off", 15, 35, true, -1, -1 },
    { "l_loop_move_minus_on", 15, 35, true, -1, -1 },
    { "l_loop_move_minus_overoff", 15, 35, true, -1, -1 },
    { "l_loop_move_minus_overon", 15, 35, true, -1, -1 },
    { "l_loop_move_plus_off", 15, 35, true, -1, -1 },
    { "l_loop_move_plus_on", 15, 35, true, -1, -1 },
    { "l_loop_move_plus_overoff", 15, 35, true, -1, -1 },
    { "l_loop_move_plus_overon", 15, 35, true, -1, -1 },
    { "l_loopsize_00_125_off", 30, 20, true, -1, -1 },
    { "l_loopsize_00_125_on", 30, 20, true, -1, -1 },
    { "l_loopsize_00_125_overoff", 30, 20, true, -1, -1 },
    { "l_loopsize_00_125_overon", 30, 20, true, -1, -1 },
    { "l_loopsize_00_250_off", 30, 20, true, -1, -1 },
    { "l_loopsize_00_250_on", 30, 20, true, -1, -1 },
    { "l_loopsize_00_250_overoff", 30, 20, true, -1, -1 },
    { "l_loopsize_00_250_overon", 30, 20, true, -1, -1 },
    { "l_loopsize_00_500_off", 30, 20, true, -1, -1 },
    { "l_loopsize_00_500_on", 30, 20, true, -1, -1 },
    { "l_loopsize_00_500_overoff", 30, 20, true, -1, -1 },
    { "l_loopsize_00_500_overon", 30, 20, true, -1, -1 },
    { "l_loopsize_01_000_off", 30, 20, true, -1, -1 },
    { "l_loopsize_01_000_on", 30, 20, true, -1, -1 },
    { "l_loopsize_01_000_overoff", 30, 20, true, -1, -1 },
    { "l_loopsize_01_000_overon", 30, 20, true, -1, -1 },
    { "l_loopsize_02_000_off", 30, 20, true, -1, -1 },
    { "l_loopsize_02_000_on", 30, 20, true, -1, -1 },
    { "l_loopsize_02_000_overoff", 30, 20, true, -1, -1 },
    { "l_loopsize_02_000_overon", 30, 20, true, -1, -1 },
    { "l_loopsize_04_000_off", 30, 20, true, -1, -1 },
    { "l_loopsize_04_000_on", 30, 20, true, -1, -1 },
    { "l_loopsize_04_000_overoff", 30, 20, true, -1, -1 },
    { "l_loopsize_04_000_overon", 30, 20, true, -1, -1 },
    { "l_loopsize_08_000_off", 30, 20, true, -1, -1 },
    { "l_loopsize_08_000_on", 30, 20, true, -1, -1 },
    { "l_loopsize_08_000_overoff", 30, 20, true, -1, -1 },
    { "l_loopsize_08_000_overon", 30, 20, true, -1, -1 },
    { "l_loopsize_16_000_off", 30, 20, true, -1, -1 },
    { "l_loopsize_16_000_on", 30, 20, true, -1, -1 },
    { "l_loopsize_16_000_overoff", 30, 20, true, -1, -1 },
    { "l_loopsize_16_000_overon", 30, 20, true, -1, -1 },
    { "l_pitch_bend_plus_off", 26, 20, true, -1, -1 },
    { "l_pitch_bend_plus_overoff", 26, 20, true, -1, -1 },
    { "l_pitch_bend_plus_on", 26, 20, true, -1, -1 },
    { "l_pitch_bend_minus_off", 26, 20, true, -1, -1 },
    { "l_pitch_bend_minus_overoff", 26, 20, true, -1, -1 },
    { "l_pitch_bend_minus_on", 26, 20, true, -1, -1 },
    { "l_pitch_reset_off", 26, 20, true, -1, -1 },
    { "l_pitch_reset_overoff", 26, 20, true, -1, -1 },
    { "l_pitch_reset_on", 26, 20, true, -1, -1 },
    { "l_pitch_plus_off", 26, 20, true, -1, -1 },
    { "l_pitch_plus_overoff", 26, 20, true, -1, -1 },
    { "l_pitch_plus_on", 26, 20, true, -1, -1 },
    { "l_pitch_minus_off", 26, 20, true, -1, -1 },
    { "l_pitch_minus_overoff", 26, 20, true, -1, -1 },
    { "l_pitch_minus_on", 26, 20, true, -1, -1 },
    { "l_loopsize_move_minus_off", 16, 41, true, -1, -1 },
    { "l_loopsize_move_minus_overoff", 16, 41, true, -1, -1 },
    { "l_loopsize_move_minus_on", 16, 41, true, -1, -1 },
    { "l_loopsize_move_plus_off", 16, 41, true, -1, -1 },
    { "l_loopsize_move_plus_overoff", 16, 41, true, -1, -1 },
    { "l_loopsize_move_plus_on", 16, 41, true, -1, -1 },
    { "l_active_channel_off", 160, 10, true, -1, -1 },
    { "l_active_channel_on", 160, 10, true, -1, -1 },
    { "l_locator_overoff", 80, 14, true, -1, -1 },
    { "l_delocator_overoff", 20, 14, true, -1, -1 },
    { "l_delocator_downoff", 20, 14, true, -1, -1 },
    { "l_slider_pitch_mobile_on", 33, 14, false, -1, -1 },
    { "l_slider_pitch_mobile_off", 33, 14, false, -1, -1 },
    { "l_pitch_range_off", 55, 27, true, -1, -1 },
    { "l_pitch_range_overoff", 55, 27, true, -1, -1 },
    { "r_play_pause_off", 72, 46, true, -1, -1 },
    { "r_play_pause_on", 72, 46, true, -1, -1 },
    { "r_play_pause_overoff", 72, 46, true, -1, -1 },
    { "r_play_pause_overon", 72, 46, true, -1, -1 },
    { "r_cue_stop_off", 72, 46, true, -1, -1 },
    { "r_cue_stop_on", 72, 46, true, -1, -1 },
    { "r_cue_stop_overoff", 72, 46, true, -1, -1 },
    { "r_cue_stop_overon", 72, 46, true, -1, -1 },
    { "r_cue_play_off", 72, 46, true, -1, -1 },
    { "r_cue_play_on", 72, 46, true, -1, -1 },
    { "r_cue_play_overoff", 72, 46, true, -1, -1 },
    { "r_cue_play_overon", 72, 46, true, -1, -1 },
    { "r_vinyl_mode_off", 66, 28, true, -1, -1 },
    { "r_vinyl_mode_on", 66, 28, true, -1, -1 },
    { "r_vinyl_mode_overoff", 66, 28, true, -1, -1 },
    { "r_vinyl_mode_overon", 66, 28, true, -1, -1 },
    { "r_speed_select_speed_off", 66, 28, true, -1, -1 },
    { "r_speed_select_speed_downoff", 66, 28, true, -1, -1 },
    { "r_speed_select_speed_overoff", 66, 28, true, -1, -1 },
    { "r_speed_select_tempo_off", 66, 28, true, -1, -1 },
    { "r_speed_select_tempo_downoff", 66, 28, true, -1, -1 },
    { "r_speed_select_tempo_overoff", 66, 28, true, -1, -1 },
    { "r_speed_select_hybrid_off", 66, 28, true, -1, -1 },
    { "r_speed_select_hybrid_downoff", 66, 28, true, -1, -1 },
    { "r_speed_select_hybrid_overoff", 66, 28, true, -1, -1 },
    { "r_wave_tick_off", 20, 20, true, -1, -1 },
    { "r_wave_tick_on", 20, 20, true, -1, -1 },
    { "r_wave_tick_overoff", 20, 20, true, -1, -1 },
    { "r_wave_tick_overon", 20, 20, true, -1, -1 },
    { "r_wave_zoom_plus_off", 20, 20, true, -1, -1 },
    { "r_wave_zoom_plus_overoff", 20, 20, true, -1, -1 },
    { "r_wave_zoom_plus_on", 20, 20, true, -1, -1 },
    { "r_wave_zoom_minus_off", 20, 20, true, -1, -1 },
    { "r_wave_zoom_minus_overoff", 20, 20, true, -1, -1 },
    { "r_wave_zoom_minus_on", 20, 20, true, -1, -1 },
    { "r_zoom_reset_off", 20, 20, true, -1, -1 },
    { "r_zoom_reset_overoff", 20, 20, true, -1, -1 },
    { "r_zoom_reset_on", 20, 20, true, -1, -1 },
    { "r_reverse_off", 35, 27, true, -1, -1 },
    { "r_reverse_on", 35, 27, true, -1, -1 },
    { "r_reverse_overoff", 35, 27, true, -1, -1 },
    { "r_reverse_overon", 35, 27, true, -1, -1 },
    { "r_sync_off", 42, 41, true, -1, -1 },
    { "r_sync_on", 42, 41, true, -1, -1 },
    { "r_sync_overoff", 42, 41, true, -1, -1 },
    { "r_sync_overon", 42, 41, true, -1, -1 },
    { "r_match_off", 42, 41, true, -1, -1 },
    { "r_match_on", 42, 41, true, -1, -1 },
    { "r_match_overoff", 42, 41, true, -1, -1 },
    { "r_match_overon", 42, 41, true, -1, -1 },
    { "r_hotcue_off", 42, 41, true, -1, -1 },
    { "r_hotcue_on", 42, 41, true, -1, -1 },
    { "r_hotcue_overoff", 42, 41, true, -1, -1 },
    { "r_hotcue_overon", 42, 41, true, -1, -1 },
    { "r_loop_off", 63, 20, true, -1, -1 },
    { "r_loop_on", 63, 20, true, -1, -1 },
    { "r_loop_overoff", 63, 20, true, -1, -1 },
    { "r_loop_overon", 63, 20, true, -1, -1 },
    { "r_loop_in_off", 31, 20, true, -1, -1 },
    { "r_loop_in_on", 31, 20, true, -1, -1 },
    { "r_loop_in_overoff", 31, 20, true, -1, -1 },
    { "r_loop_in_overon", 31, 20, true, -1, -1 },
    { "r_loop_out_off", 31, 20, true, -1, -1 },
    { "r_loop_out_on", 31, 20, true, -1, -1 },
    { "r_loop_out_overoff", 31, 20, true, -1, -1 },
    { "r_loop_out_overon", 31, 20, true, -1, -1 },
    { "r_loop_move_minus_off", 15, 35, true, -1, -1 },
    { "r_loop_move_minus_on", 15, 35, true, -1, -1 },
    { "r_loop_move_minus_overoff", 15, 35, true, -1, -1 },
    { "r_loop_move_minus_overon", 15, 35, true, -1, -1 },
    { "r_loop_move_plus_off", 15, 35, true, -1, -1 },
    { "r_loop_move_plus_on", 15, 35, true, -1, -1 },
    { "r_loop_move_plus_overoff", 15, 35, true, -1, -1 },
    { "r_loop_move_plus_overon", 15, 35, true, -1, -1 },
    { "r_loopsize_00_125_off", 30, 20, true, -1, -1 },
    { "r_loopsize_00_125_on", 30, 20, true, -1, -1 },
    { "r_loopsize_00_125_overoff", 30, 20, true, -1, -1 },
    { "r_loopsize_00_125_overon", 30, 20, true, -1, -1 },
    { "r_loopsize_00_250_off", 30, 20, true, -1, -1 },
    { "r_loopsize_00_250_on", 30, 20, true, -1, -1 },
    { "r_loopsize_00_250_overoff", 30, 20, true, -1, -1 },
    { "r_loopsize_00_250_overon", 30, 20, true, -1, -1 },
    { "r_loopsize_00_500_off", 30, 20, true, -1, -1 },
    { "r_loopsize_00_500_on", 30, 20, true, -1, -1 },
    { "r_loopsize_00_500_overoff", 30, 20, true, -1, -1 },
    { "r_loopsize_00_500_overon", 30, 20, true, -1, -1 },
    { "r_loopsize_01_000_off", 30, 20, true, -1, -1 },
    { "r_loopsize_01_000_on", 30, 20, true, -1, -1 },
    { "r_loopsize_01_000_overoff", 30, 20, true, -1, -1 },
    { "r_loopsize_01_000_overon", 30, 20, true, -1, -1 },
    { "r_loopsize_02_000_off", 30, 20, true, -1, -1 },
    { "r_loopsize_02_000_on", 30, 20, true, -1, -1 },
    { "r_loopsize_02_000_overoff", 30, 20, true, -1, -1 },
    { "r_loopsize_02_000_overon", 30, 20, true, -1, -1 },
    { "r_loopsize_04_000_off", 30, 20, true, -1, -1 },
    { "r_loopsize_04_000_on", 30, 20, true, -1, -1 },
    { "r_loopsize_04_000_overoff", 30, 20, true, -1, -1 },
    { "r_loopsize_04_000_overon", 30, 20, true, -1, -1 },
    { "r_loopsize_08_000_off", 30, 20, true, -1, -1 },
    { "r_loopsize_08_000_on", 30, 20, true, -1, -1 },
    { "r_loopsize_08_000_overoff", 30, 20, true, -1, -1 },
    { "r_loopsize_08_000_overon", 30, 20, true, -1, -1 },
    { "r_loopsize_16_000_off", 30, 20, true, -1, -1 },
    { "r_loopsize_16_000_on", 30, 20, true, -1, -1 },
    { "r_loopsize_16_000_overoff", 30, 20, true, -1, -1 },
    { "r_loopsize_16_000_overon", 30, 20, true, -1, -1 },
    { "r_pitch_bend_plus_off", 26, 20, true, -1, -1 },
    { "r_pitch_bend_plus_overoff", 26, 20, true, -1, -1 },
    { "r_pitch_bend_plus_on", 26, 20, true, -1, -1 },
    { "r_pitch_bend_minus_off", 26, 20, true, -1, -1 },
    { "r_pitch_bend_minus_overoff", 26, 20, true, -1, -1 },
    { "r_pitch_bend_minus_on", 26, 20, true, -1, -1 },
    { "r_pitch_reset_off", 26, 20, true, -1, -1 },
    { "r_pitch_reset_overoff", 26, 20, true, -1, -1 },
    { "r_pitch_reset_on", 26, 20, true, -1, -1 },
    { "r_pitch_plus_off", 26, 20, true, -1, -1 },
    { "r_pitch_plus_overoff", 26, 20, true, -1, -1 },
    { "r_pitch_plus_on", 26, 20, true, -1, -1 },
    { "r_pitch_minus_off", 26, 20, true, -1, -1 },
    { "r_pitch_minus_overoff", 26, 20, true, -1, -1 },
    { "r_pitch_minus_on", 26, 20, true, -1, -1 },
    { "r_loopsize_move_minus_off", 16, 41, true, -1, -1 },
    { "r_loopsize_move_minus_overoff", 16, 41, true, -1, -1 },
    { "r_loopsize_move_minus_on", 16, 41, true, -1, -1 },
    { "r_loopsize_move_plus_off", 16, 41, true, -1, -1 },
    { "r_loopsize_move_plus_overoff", 16, 41, true, -1, -1 },
    { "r_loopsize_move_plus_on", 16, 41, true, -1, -1 },
    { "r_active_channel_off", 160, 10, true, -1, -1 },
    { "r_active_channel_on", 160, 10, true, -1, -1 },
    { "r_locator_overoff", 80, 14, true, -1, -1 },
    { "r_delocator_overoff", 20, 14, true, -1, -1 },
    { "r_delocator_downoff", 20, 14, true, -1, -1 },
    { "r_slider_pitch_mobile_on", 33, 14, false, -1, -1 },
    { "r_slider_pitch_mobile_off", 33, 14, false, -1, -1 },
    { "r_pitch_range_off", 55, 27, true, -1, -1 },
    { "r_pitch_range_overoff", 55, 27, true, -1, -1 },
    { "slider_pitch", 13, 64, false, 32, -1 },
    { "locator", 80, 14, true, -1, -1 },
    { "delocator_off", 20, 14, true, -1, -1 },
    { "gobottom", 22, 22, false, -1, -1 },
    { "dialogerror", 22, 22, false, -1, -1 },
    { "mac_gobottom", 32, 32, false, -1, -1 },
    { "mac_dialogerror", 32, 32, false, -1, -1 },
};

// Returns a copy of the PNG bytes, still encoded, so that the generator test can compare them byte
// for byte. An unknown name gives an empty block rather than a failure; it shows up later as an
// image that is not valid or as bytes that differ.
juce::MemoryBlock embedded (const juce::String& name)
{
    int size = 0;
    // The joined name is a temporary that lives until the end of this statement, long enough for
    // the lookup to read its characters. The size is filled in by the same call, so it must not be
    // used before it.
    const auto* data = OrvaResources::getNamedResource ((name + "_png").toRawUTF8(), size);
    return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

// Bytes that are empty or cannot be read give an invalid image of zero size. Loops over its pixels
// then do nothing and pass unnoticed, which is why the first test asserts validity before it
// counts anything.
juce::Image decode (const juce::MemoryBlock& png)
{
    return juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
}

// Compares colour and alpha exactly, with no tolerance, over the width of the first image. Both
// images should be equally wide: pixels outside the second one read as transparent black, and
// extra columns in it are not looked at. Two rows of the same picture can be compared by passing
// it twice.
bool sameRow (const juce::Image& a, int rowA, const juce::Image& b, int rowB)
{
    for (int x = 0; x < a.getWidth(); ++x)
        if (a.getPixelAt (x, rowA) != b.getPixelAt (x, rowB))
            return false;
    return true;
}

// The same exact comparison for two columns of one picture, from the top row to the bottom one. A
// single differing pixel is enough for false.
bool sameColumn (const juce::Image& image, int a, int b)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (a, y) != image.getPixelAt (b, y))
            return false;
    return true;
}

/** First and last columns with a visible pixel; (-1, -1) for an empty picture. */
std::pair<int, int> inkColumns (const juce::Image& image)
{
    // Both stay at -1 when no pixel passes the alpha limit of 64, so faint antialiased edges do
    // not count as ink. With visible pixels in columns 2 to 6 the result is (2, 6).
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 64)
            {
                // Columns are visited from left to right, so the first hit is the leftmost column
                // and is kept from then on.
                if (first < 0)
                    first = x;
                // Overwritten at each later hit, which leaves the rightmost column with ink when
                // the loops end.
                last = x;
                // One visible pixel settles the column. The break leaves just the inner loop over
                // rows, and the search goes on with the next column.
                break;
            }
    return { first, last };
}
} // namespace

// Walks the whole table and decodes each picture once. Size, opacity and slices use EXPECT, so one
// run reports the faults of many pictures, while a picture that cannot be decoded ends the test.
TEST (EmbeddedImages, EachHasItsSizeOpacityAndPlainSlices)
{
    // The loop below shows that the names in the table exist among the resources; the equal count
    // adds that no resource is left without a row. The cast avoids comparing a signed with an
    // unsigned number.
    EXPECT_EQ (OrvaResources::namedResourceListSize, (int) std::size (table)) << "no picture beyond the table";
    for (const auto& e : table)
    {
        const auto image = decode (embedded (e.name));
        // Has to come before the pixel loops, because an invalid image has no pixels and its
        // counts would both stay at zero.
        ASSERT_TRUE (image.isValid()) << e.name;
        EXPECT_EQ (image.getWidth(), e.width) << e.name;
        EXPECT_EQ (image.getHeight(), e.height) << e.name;
        // Partly transparent pixels, with alpha from 1 to 254, go into neither count. The two sums
        // therefore need not add up to the picture's area.
        int opaquePixels = 0, clearPixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto alpha = image.getPixelAt (x, y).getAlpha();
                // The comparison yields 0 or 1, which is added directly.
                opaquePixels += alpha == 255;
                clearPixels += alpha == 0;
            }
        // An opaque picture must reach the full area, for example 32 x 24 = 768 for rec_on, so a
        // single softened corner pixel fails it. The other kind needs just one clear pixel.
        if (e.opaque)
            EXPECT_EQ (opaquePixels, e.width * e.height) << e.name << ": alpha 255 everywhere";
        else
            EXPECT_GT (clearPixels, 0) << e.name << " has a transparent ground";
        // Rejects a picture that is clear all over, which would otherwise pass the check for a
        // transparent ground.
        EXPECT_LT (clearPixels, e.width * e.height) << e.name << " is not empty";

        // A stretched row or column equals its neighbours, so stretching adds no seam.
        if (e.sliceRow >= 0 && e.sliceRow < e.height)
            for (int row : { e.sliceRow - 1, e.sliceRow + 1 })
                if (row >= 0 && row < e.height)
                    EXPECT_TRUE (sameRow (image, e.sliceRow, image, row)) << e.name << " row " << row;
        // Columns follow the same rule as rows: for column 16 of matcher_top, columns 15 and 17
        // must equal it. The range tests leave out -1 and indices beyond the picture, as well as
        // neighbours that would fall outside it. For song_top, 23 rows high with row 213 in the
        // table, the column alone is compared.
        if (e.sliceColumn >= 0 && e.sliceColumn < e.width)
            for (int column : { e.sliceColumn - 1, e.sliceColumn + 1 })
                if (column >= 0 && column < e.width)
                    EXPECT_TRUE (sameColumn (image, e.sliceColumn, column)) << e.name << " column " << column;
    }
    // Both halves are in the table, so the loop above has already asserted that they decode.
    const auto top = decode (embedded ("wave_top")), bottom = decode (embedded ("wave_bottom"));
    // Row 67 is the last of the 68 rows of wave_top and row 0 the first of wave_bottom. Both
    // pictures are 200 wide, so the comparison covers the full seam. Changing the height of the
    // upper half means changing this number too.
    EXPECT_TRUE (sameRow (top, 67, bottom, 0)) << "the waveform halves meet without a seam";
}

// Picks the captions by their "text_" prefix, checks the colour of their solid pixels and then
// compares the empty margins on both sides. The colour comes from the palette, so a changed
// palette grey calls for newly generated captions.
TEST (EmbeddedImages, CaptionsAreLightGreyOnTransparentAlignedByTheirSide)
{
    const auto grey = orva::ksLightGrey();
    for (const auto& e : table)
    {
        const juce::String name (e.name);
        if (! name.startsWith ("text_"))
            continue;
        const auto image = decode (embedded (name));
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Image pixels are stored multiplied by their alpha, so a low alpha rounds the
                // colour coarsely. At alpha 96 one stored step is about 255 / 96 = 2.7 colour
                // steps, inside the tolerance of 6 used below; at alpha 20 it would be almost 13.
                if (c.getAlpha() < 96)
                    continue; // the antialiased fringe carries little colour
                // The channels are compared one by one, each with its own tolerance of 6, so a
                // slight tint in one of them is not averaged away by the other two.
                EXPECT_NEAR (c.getRed(), grey.getRed(), 6) << name << " " << x << "," << y;
                EXPECT_NEAR (c.getGreen(), grey.getGreen(), 6) << name;
                EXPECT_NEAR (c.getBlue(), grey.getBlue(), 6) << name;
            }
        // Works with a lower alpha limit, 64, than the colour check's 96, so part of the soft edge
        // counts towards the caption's extent.
        const auto [first, last] = inkColumns (image);
        // Counts the empty columns on each side. In a 61-column caption with ink in columns 5 to
        // 52, the left margin is 5 and the right one 61 - 1 - 52 = 8.
        const int leftMargin = first, rightMargin = image.getWidth() - 1 - last;
        // The underscore after the letter matters: text_l_mid is a left-hand caption, while
        // text_remain or text_reverse must not be taken for a right-hand one. Captions with
        // neither prefix, text_a and text_b among them, have to be centred. The 3 columns of slack
        // allow for uneven remainders, such as 20 columns of ink in 23, which leave 1 and 2.
        if (name.startsWith ("text_l_"))
            EXPECT_LT (leftMargin, rightMargin) << name << " is aligned left";
        else if (name.startsWith ("text_r_"))
            EXPECT_GT (leftMargin, rightMargin) << name << " is aligned right";
        else
            EXPECT_LE (std::abs (leftMargin - rightMargin), 3) << name << " is centred";
    }
}

// Runs the generator into two separate folders and compares the files by their bytes, not their
// pixels. A time stamp or an unstable order inside a PNG would fail here even if the picture
// looked the same.
TEST (EmbeddedImages, TheGeneratorWritesTheSameBytesOnEveryRun)
{
    const char* generator = std::getenv ("TARSK_IMAGEGEN");
    // Ends the test when the variable is not set, before the null pointer could be used as the
    // program's name.
    ASSERT_NE (generator, nullptr) << "the test is run with the generator's path in TARSK_IMAGEGEN";
    // These objects just choose unused paths in the temporary folder; nothing exists there until
    // the generator has run.
    juce::TemporaryFile first, second;
    for (auto* folder : { &first, &second })
    {
        juce::ChildProcess run;
        // Program and folder are passed as separate arguments, so a space in either path does not
        // split it.
        ASSERT_TRUE (run.start (juce::StringArray { generator, folder->getFile().getFullPathName() }));
        // The exit code means something only once the process has ended, so the wait comes first.
        // A generator that takes longer than 60 seconds fails the test.
        ASSERT_TRUE (run.waitForProcessToFinish (60000));
        // The process's output is read only when the check fails, as gtest evaluates the streamed
        // message in that case alone. It then shows what the generator printed.
        ASSERT_EQ (run.getExitCode(), 0u) << run.readAllProcessOutput();
    }
    // Goes by the table, so the files looked for are the expected ones; an additional file in the
    // folder would not be noticed here.
    for (const auto& e : table)
    {
        juce::MemoryBlock a, b;
        const auto file = juce::String (e.name) + ".png";
        ASSERT_TRUE (first.getFile().getChildFile (file).loadFileAsData (a)) << file;
        ASSERT_TRUE (second.getFile().getChildFile (file).loadFileAsData (b)) << file;
        // Equal runs show that the output does not vary from one run to the next.
        EXPECT_EQ (a, b) << file;
        // Shows in addition that the pictures built into this program are what the current
        // generator makes. After a change to the generator, a stale set of resources fails on this
        // line while the one above still passes.
        EXPECT_EQ (a, embedded (e.name)) << file << " as embedded";
    }
    // The folders are emptied here because a TemporaryFile, when it goes, can delete a file or an
    // empty folder but not one with pictures in it.
    for (auto* folder : { &first, &second })
        folder->getFile().deleteRecursively();
}

// Samples chosen pixels of the knob strips, their masks and some lit switches. The positions are
// fixed by the drawn geometry, so a change of frame size, pointer length or ring width in the
// generator needs new numbers here.
TEST (EmbeddedImages, MixerPicturesWearTheirSidesColourAndKnobsPointAtTheirFrame)
{
    struct Side { const char* prefix; juce::Colour colour; };
    // The left side is yellow, the right side red and the shared controls orange. The empty prefix
    // stands for the shared ones and leads to the master_ names below.
    const Side sides[] = { { "l_", orva::ksYellow() }, { "r_", orva::ksRed() }, { "", orva::ksOrange() } };
    for (const auto& side : sides)
    {
        const juce::String p (side.prefix);
        // The prefix l_ gives l_knob, whereas the empty one has to be spelled out as master_knob
        // because there is no picture called just knob.
        const auto knob = decode (embedded (p.isEmpty() ? "master_knob" : p + "knob"));
        ASSERT_TRUE (knob.isValid()) << side.prefix;
        // A strip holds 64 frames of 39 columns side by side, 64 x 39 = 2496. Frames 0, 16, 32 and
        // 48 point up, right, down and left; frame 5 adds a slanting direction, about 28 degrees
        // from the top, where a mistake in the angle would show.
        for (int k : { 0, 16, 32, 48, 5 })
        {
            // A full turn is divided into 64 steps, starting at the top and going clockwise. Frame
            // 16 gives a quarter turn.
            const float angle = (float) k * juce::MathConstants<float>::twoPi / 64.0f;
            // Takes the point 9 pixels from the frame's centre along the pointer. The centre lies
            // at 19.5, and subtracting 0.5 turns a position into a pixel index. Frame 0 gives x =
            // 19 and y = 10; frame 16 starts at column 624 and gives x = 652 and y = 19.
            const int x = juce::roundToInt ((float) k * 39.0f + 19.5f + 9.0f * std::sin (angle) - 0.5f);
            // The cosine is subtracted because y grows downwards, so angle 0 ends up above the
            // centre.
            const int y = juce::roundToInt (19.5f - 9.0f * std::cos (angle) - 0.5f);
            // The colour must match exactly, so the sampled pixel has to lie well inside the
            // pointer and not on its softened edge.
            EXPECT_EQ (knob.getPixelAt (x, y), side.colour) << side.prefix << " frame " << k;
            // Mirrors the point through the centre pixel (19, 19) of the same frame: (19, 10) in
            // frame 0 becomes (19, 28). It tells a pointer from a line drawn across the whole
            // knob, which would look right in both directions.
            EXPECT_NE (knob.getPixelAt (k * 39 + 19 - (x - k * 39 - 19), 39 - 1 - y), side.colour) << "the opposite side is plain";
        }
        // The corner of frame 0 is about 25 pixels from the centre, beyond the 19.5 that fit into
        // a frame, and has to be clear.
        EXPECT_EQ (knob.getPixelAt (1, 1).getAlpha(), 0) << "outside the disc";

        // The mask has the size of one frame, 39 x 39, with its centre pixel at (19, 19). It is
        // opaque in the middle and in the corners and has a clear ring between them.
        const auto mask = decode (embedded (p.isEmpty() ? "master_mask" : p + "mask"));
        // Pixel (19, 2), 17 above the centre, lies in the ring. The next line tests the same
        // distance to the right, at (36, 19), so the ring is sampled in two directions.
        EXPECT_EQ (mask.getPixelAt (19, 19 - 17).getAlpha(), 0) << "the ring shows the arc";
        EXPECT_EQ (mask.getPixelAt (19 + 17, 19).getAlpha(), 0);
        // Pixel (19, 9), 10 above the centre, belongs to the covered middle. The clear ring
        // therefore has to begin somewhere between 10 and 17 pixels from the centre.
        EXPECT_EQ (mask.getPixelAt (19, 19 - 10).getAlpha(), 255) << "the knob's area hides it";
        EXPECT_EQ (mask.getPixelAt (0, 0).getAlpha(), 255);
    }
    // One lit picture from each of five kinds of control, chosen so that all three colours occur.
    for (const char* name : { "l_eq_mute_on", "r_lineswitch_on", "l_mixer_monitor_overon", "rec_mix_on", "r_slider_volume_mobile_on" })
    {
        const auto image = decode (embedded (name));
        // Here rec_mix_on is an orange case: it begins with "rec_" and not with "r_", so the test
        // for the right side does not catch it.
        const auto& expected = juce::String (name).startsWith ("l_") ? orva::ksYellow()
                               : juce::String (name).startsWith ("r_") ? orva::ksRed()
                                                                        : orva::ksOrange();
        // The point sits near the left edge and slightly above the middle, which keeps it inside
        // pictures of different heights: a 22-row switch is sampled in row 8, the 29-row monitor
        // button in row 11.
        EXPECT_EQ (image.getPixelAt (4, image.getHeight() / 2 - 3), expected) << name;
    }
    // Uses (4, 8), the very point that is sampled in the lit l_eq_mute_on, so the two states are
    // told apart at the same spot.
    EXPECT_NE (decode (embedded ("l_eq_mute_off")).getPixelAt (4, 8), orva::ksYellow()) << "off is dark";
}

// Finds the deck pictures in the table by prefix, opacity and name, then judges lit or dark from
// one pixel each. The range selector and the drag cursors have no such pixel to go by and get
// their own checks at the end.
TEST (EmbeddedImages, DeckButtonsAreLitInTheirSidesColourAndTheRangeArrowIsOnTheRight)
{
    // Counted so that the filters below cannot drop pictures silently: a renamed or missing button
    // would otherwise just not be tested.
    int lit = 0, dark = 0;
    for (const auto& e : table)
    {
        const juce::String name (e.name);
        // The opacity test leaves out knobs, masks and slider handles, which have clear pixels
        // around their shape. The pitch_range pictures are opaque, but carry their colour in the
        // arrow and are looked at separately.
        if (! (name.startsWith ("l_") || name.startsWith ("r_")) || ! e.opaque || name.contains ("pitch_range"))
            continue;
        if (name.contains ("eq_") || name.contains ("mixer_monitor") || name.contains ("lineswitch"))
            continue; // the mixer's switches are tested above
        const auto& colour = name.startsWith ("l_") ? orva::ksYellow() : orva::ksRed();
        const auto image = decode (embedded (name));
        // Both endings are needed, because "_overon" does not end in "_on". Everything else counts
        // as dark, including "_downoff" and pictures without a state, such as l_orvan.
        if (name.endsWith ("_on") || name.endsWith ("_overon"))
        {
            // Pixel (3, 3) is a little way in from the top left corner, past a thin border, and
            // exists even in the smallest pictures sampled here, which are 10 rows high.
            EXPECT_EQ (image.getPixelAt (3, 3), colour) << name << " is lit";
            ++lit;
        }
        else
        {
            // Compares with the picture's own side colour alone, so it does not say which dark
            // colour is wanted.
            EXPECT_NE (image.getPixelAt (3, 3), colour) << name << " is dark";
            ++dark;
        }
    }
    // Transport 6, vinyl 2, scroll mode 2, zoom 3, reverse 2, sync/match/hot cue 6, loop 2,
    // loop in/out 4, smart seek 4, beat loops 16, pitch 5, auto-loop steps 2, focus 1.
    EXPECT_EQ (lit, 2 * 55) << "every lit picture of both sides";
    // Dark pictures outnumber the lit ones because some controls have no lit state: the three
    // speed_select choices alone add nine dark pictures per side, and the locators add more.
    EXPECT_GT (dark, lit);

    // One picture from each side and one of each state, plain and hovered, stand for the four
    // range selector pictures.
    for (const char* name : { "l_pitch_range_off", "r_pitch_range_overoff" })
    {
        const auto image = decode (embedded (name));
        const auto& colour = juce::String (name).startsWith ("l_") ? orva::ksYellow() : orva::ksRed();
        // Count the pixels of the exact side colour on either side of the two-thirds line. For a
        // width of 55 the line is at 2 x 55 / 3 = 36, so columns 0 to 35 are left and 36 to 54
        // right. The conditional picks the variable itself, which is then incremented.
        int left = 0, right = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    ++(x < 2 * image.getWidth() / 3 ? left : right);
        // Not one pixel of that colour may lie there, since the text of the chosen item is drawn
        // over this part.
        EXPECT_EQ (left, 0) << name << ": the item's text has the left two thirds";
        // More than 10 matching pixels are asked for, so a few stray dots do not pass as an arrow.
        // Softened edge pixels have other colours and are not counted.
        EXPECT_GT (right, 10) << name << ": the arrow";
    }
    // The cursors exist in two sizes, 22 x 22 and, with the mac_ prefix, 32 x 32; the checks below
    // work from the image's own size and fit both.
    for (const char* name : { "gobottom", "dialogerror", "mac_gobottom", "mac_dialogerror" })
    {
        const auto image = decode (embedded (name));
        // Samples the corner for transparency and then the middle, (11, 11) or (16, 16), for ink.
        // The middle may be slightly translucent, as alpha above 200 is enough.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << name << ": a cursor's corner is clear";
        EXPECT_GT (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 200) << name << ": its hot spot is drawn";
    }
}
