// The pages of the score settings notebook, each made for one song (the track pages for one
// track of it). Every page fills its controls from the song when it is made.
#pragma once

#include "notebook/NotebookPage.h"

namespace quavel {

// "Darstellung": titles, bar numbers, dynamics, tempo words, page usage (dialog 2009).
NotebookPage* NewDisplayPage(Song& song, const NotebookHooks& hooks);
// "Liedertexte": lyric switch, alignment and line distances (dialog 2024).
NotebookPage* NewLyricsPage(Song& song, const NotebookHooks& hooks);
// "Spuren", one per track: clef, shown, staff size, name, label (dialog 2021).
NotebookPage* NewTrackPage(Song& song, const NotebookHooks& hooks, int track);
// "Klammern": the song's brackets (dialog 2008).
NotebookPage* NewBracketsPage(Song& song, const NotebookHooks& hooks);
// "Layout": page size and margins (dialog 2016).
NotebookPage* NewLayoutPage(Song& song, const NotebookHooks& hooks);
// "Layout II": staff gaps and the system capacity (dialog 2020).
NotebookPage* NewLayout2Page(Song& song, const NotebookHooks& hooks);
// "Zoom": the zoom factor of score mode (dialog 2006).
NotebookPage* NewZoomPage(Song& song, const NotebookHooks& hooks);
// "Versch.": the song's key and info text (dialog 2015).
NotebookPage* NewSongOptionsPage(Song& song, const NotebookHooks& hooks);
// "Farben": colours and the text font of the score view (dialog 2018).
NotebookPage* NewColorsPage(Song& song, const NotebookHooks& hooks);

}  // namespace quavel
