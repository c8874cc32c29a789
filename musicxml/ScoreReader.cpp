/*
 * Turns the XML text into a ReadScore in fixed steps: parse, check the root and the part list,
 * read titles and parts, gather each part's measures, then hand them to ReadMeasures. The part
 * list comes first because a part's index in score.parts is also its index in the gathered
 * sources. Both document layouts end in the same per-part lists, so reading measures needs no
 * second path. Failures inside the try block that throw BadScore become the result's message, and
 * ok is set only when every step has passed.
 */
#include "musicxml/ScoreReader.h"

#include <map>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "musicxml/MusicXmlMessages.h"
#include "musicxml/XmlNumbers.h"

namespace quavel {
namespace {

// Blank text gives an empty string; otherwise the second search is sure to find something. For two
// blanks, "Trio" and a newline, first is 2 and last is 5, so 4 characters are kept.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

void ReadTitles(pugi::xml_node root, ReadScore& score) {
  const std::string work = Trimmed(root.child("work").child_value("work-title"));
  const std::string movement = Trimmed(root.child_value("movement-title"));
  // The work title wins and the movement title stands in for it. The movement becomes the subtitle
  // only when it differs, so one text is not shown twice. Missing elements read as empty text.
  score.title = work.empty() ? movement : work;
  if (!work.empty() && movement != work) score.subtitle = movement;
  for (pugi::xml_node creator : root.child("identification").children("creator")) {
    if (std::string_view(creator.attribute("type").as_string()) == "composer") {
      score.composer = Trimmed(creator.child_value());
      break;
    }
  }
}

// The part list: parts in order and the groups drawn as brackets or braces. Groups are
// matched by their number; a group never stopped ends with the last part.
void ReadPartList(pugi::xml_node list, ReadScore& score) {
  struct Open {
    int firstPart;
    bool drawn, brace;
  };
  // A number may be started again before it is stopped, so each number keeps a stack and a stop
  // closes its latest start.
  std::map<std::string, std::vector<Open>> open;  // by number, the latest start last
  auto close = [&](const Open& group) {
    // The group ends at the latest part read so far. Started after 2 parts and stopped after 4, it
    // covers indexes 2 to 3; with no part in between, last is below firstPart and the group is
    // left out.
    const int last = static_cast<int>(score.parts.size()) - 1;
    if (group.drawn && last >= group.firstPart)
      score.groups.push_back({group.firstPart, last, group.brace});
  };
  for (pugi::xml_node item : list.children()) {
    const std::string_view name = item.name();
    if (name == "score-part") {
      if (score.parts.size() >= MaxScoreParts) throw BadScore{MsgXmlTooManyParts};
      ReadPart& part = score.parts.emplace_back();
      part.id = item.attribute("id").as_string();
      part.name = Trimmed(item.child_value("part-name"));
      if (part.name.empty()) part.name = Trimmed(item.child_value("part-abbreviation"));
      pugi::xml_node program = item.child("midi-instrument").child("midi-program");
      // Programs 1 to 128 are stored as 0 to 127. Only a missing element gives the fallback 0 and
      // so -1, since a written 0 is out of range and throws.
      part.program = ReadInt(program, 1, 128, 0, "MIDI-Programm", "") - 1;
    } else if (name == "part-group") {
      const std::string number = item.attribute("number").as_string("1");
      const std::string_view type = item.attribute("type").as_string();
      if (type == "start") {
        const std::string_view symbol = item.child_value("group-symbol");
        // Groups without a drawn symbol are stacked too, so that their stop does not close another
        // group of the same number.
        open[number].push_back({static_cast<int>(score.parts.size()),
                                symbol == "brace" || symbol == "bracket" || symbol == "square",
                                symbol == "brace"});
      } else if (type == "stop") {
        auto found = open.find(number);
        if (found == open.end() || found->second.empty()) continue;
        close(found->second.back());
        found->second.pop_back();
      }
    }
  }
  // All parts are known now, so groups still open end at the last one.
  for (const auto& [number, groups] : open) {
    for (const Open& group : groups) close(group);
  }
}

[[noreturn]] void ThrowPartMessage(const char* message, std::string_view id) {
  std::string text = message;
  // The message must contain "%s", or replace throws an exception that is not a BadScore. The id
  // is cut to 40 bytes to keep the message short.
  text.replace(text.find("%s"), 2,
               id.empty() ? std::string("ohne Namen") : std::string(id.substr(0, 40)));
  throw BadScore{text};
}

}  // namespace

ScoreReadResult ReadScoreText(std::string& xml) {
  ScoreReadResult result;
  pugi::xml_document doc;
  // The default parse: no DOCTYPE is read, so neither internal nor external entities exist. The
  // document is parsed in the text's own memory instead of a copy of tens of megabytes.
  if (!doc.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default)) {
    result.message = MsgXmlNotXml;
    return result;
  }
  pugi::xml_node root = doc.document_element();
  const std::string_view rootName = root.name();
  const bool timewise = rootName == "score-timewise";
  if (rootName != "score-partwise" && !timewise) {
    result.message = MsgXmlWrongRoot;
    return result;
  }
  pugi::xml_node list = root.child("part-list");
  if (!list) {
    result.message = MsgXmlNoPartList;
    return result;
  }
  try {
    ReadScore& score = result.score;
    ReadTitles(root, score);
    ReadPartList(list, score);
    if (score.parts.empty()) {
      result.message = MsgXmlNoParts;
      return result;
    }
    std::vector<std::vector<MeasureSource>> sources(score.parts.size());
    // The keys are views of the ids in score.parts, so that vector must not grow or change its ids
    // while the map is in use. Of two parts with the same id the first keeps the entry; the second
    // then gets no measures and is reported as missing.
    std::unordered_map<std::string_view, size_t> byId;
    for (size_t i = 0; i < score.parts.size(); ++i) byId.emplace(score.parts[i].id, i);
    auto indexOf = [&](pugi::xml_node element) {
      const std::string_view id = element.attribute("id").as_string();
      const auto found = byId.find(id);
      if (found == byId.end()) ThrowPartMessage(MsgXmlUnknownPart, id);
      return found->second;
    };
    if (timewise) {
      for (pugi::xml_node measure : root.children("measure")) {
        // Here the part element holds the music and its parent is the measure, so the two nodes of
        // a source differ; in the other layout both are the measure.
        for (pugi::xml_node part : measure.children("part"))
          sources[indexOf(part)].push_back({part, measure});
      }
    } else {
      for (pugi::xml_node part : root.children("part")) {
        // Several part elements with one id add to the same list, in document order.
        std::vector<MeasureSource>& into = sources[indexOf(part)];
        for (pugi::xml_node measure : part.children("measure")) into.push_back({measure, measure});
      }
    }
    // A part of the list the file holds no music for is a reference to nothing.
    for (size_t i = 0; i < score.parts.size(); ++i) {
      if (sources[i].empty()) ThrowPartMessage(MsgXmlMissingPart, score.parts[i].id);
    }
    std::vector<std::string> verseNames;
    for (size_t i = 0; i < score.parts.size(); ++i)
      ReadMeasures(sources[i], score.parts[i], verseNames, result.dropped, result.limits);
  } catch (const BadScore& bad) {
    result.message = bad.message;
    // Parts read before the failure are discarded, so a failed result carries no half-read score.
    result.score = {};
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace quavel
