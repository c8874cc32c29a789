// The German texts the MusicXML import shows, in one place: the window's boxes, the converter's
// one-line errors and the tests all use these.
#pragma once

namespace quavel {

inline constexpr const char* MsgXmlCannotOpen = "Konnte Datei nicht öffnen!";
inline constexpr const char* MsgXmlWrongName =
    "Die Datei hat nicht die Endung .musicxml, .xml oder .mxl.";
inline constexpr const char* MsgXmlTooLarge =
    "Die MusicXML-Datei ist größer als %d MB und wird nicht importiert.";
inline constexpr const char* MsgXmlNotXml =
    "Die Datei ist keine lesbare XML-Datei (beschädigt oder unvollständig).";
inline constexpr const char* MsgXmlWrongRoot =
    "Die Datei ist keine MusicXML-Partitur (score-partwise oder score-timewise).";
inline constexpr const char* MsgXmlNoPartList =
    "Die MusicXML-Datei enthält keine Stimmenliste (part-list) und kann nicht importiert werden.";
inline constexpr const char* MsgXmlMissingPart =
    "Die Stimmenliste der MusicXML-Datei nennt eine Stimme, die die Datei nicht enthält (%s).";
inline constexpr const char* MsgXmlUnknownPart =
    "Die MusicXML-Datei enthält eine Stimme, die ihre Stimmenliste nicht nennt (%s).";
inline constexpr const char* MsgXmlTooManyParts =
    "Die MusicXML-Datei enthält mehr als 1000 Stimmen und wird nicht importiert.";
inline constexpr const char* MsgXmlNoParts = "Die MusicXML-Datei enthält keine Stimmen.";
inline constexpr const char* MsgXmlBadNumber =
    "Die MusicXML-Datei enthält eine unbrauchbare Angabe: %s in Takt %s.";
inline constexpr const char* MsgXmlBadZip =
    "Die MXL-Datei ist kein lesbares ZIP-Archiv (beschädigt oder unvollständig).";
inline constexpr const char* MsgXmlZipNoScore =
    "Die MXL-Datei enthält keine Partitur (META-INF/container.xml nennt keine lesbare Datei).";
inline constexpr const char* MsgXmlZipBadPath =
    "Die MXL-Datei enthält einen Pfad außerhalb ihres Ordners und wird nicht importiert.";
inline constexpr const char* MsgXmlTooManyNotes =
    "Die MusicXML-Datei enthält mehr als %d Noten. Die Noten danach werden ignoriert.";
inline constexpr const char* MsgXmlTooManyMeasures =
    "Die MusicXML-Datei ist länger als %d Takte. Die Takte danach werden ignoriert.";
// Parts no track was left for, named one per line after the text.
inline constexpr const char* MsgXmlPartsLeftOut =
    "Die MusicXML-Datei enthält mehr Stimmen, als %d Spuren fassen. Nicht importiert wurden:";
// The last line of that list when more parts were left out than it names.
inline constexpr const char* MsgXmlMoreParts = "und %d weitere";
// What the song cannot hold, named one per line after the text.
inline constexpr const char* MsgXmlDropped =
    "Nicht alles aus der MusicXML-Datei passt in ein Quavel-Stück. Weggelassen wurden:";
inline constexpr const char* MsgXmlTuplets =
    "N-tolen außer Triolen wurden auf die nächsten Notenwerte gerundet.";

}  // namespace quavel
