/*
 * Turns the numbered key pairs of the settings section into a vector of templates and back.
 * Position carries the numbering: element i of the vector is pair i + 1, so erasing an element
 * renumbers those after it at the next write. A caller keeps the size of the vector it read and
 * passes it to the write, which needs it to clear leftover pairs.
 */
#include "patterns/TemplatesStore.h"

#include <algorithm>
#include <cerrno>

#include "base/SettingsFile.h"

namespace {

constexpr std::size_t kTemplateBuffer = kTemplateCapacity + 1;

std::string NameKey(std::size_t number) { return "Name" + std::to_string(number); }
std::string PatternKey(std::size_t number) { return "Muster" + std::to_string(number); }

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<PatternTemplate> ReadTemplates(const std::string& path) {
    return ReadTemplates(settings::Document::Load(path));
}

std::vector<PatternTemplate> ReadTemplates(const settings::Document& file) {
    const settings::Section section = file.ReadSection(kSectionTemplates);
    std::vector<PatternTemplate> templates;
    for (std::size_t i = 1;; ++i) {
        const settings::Section::Entry* nameEntry = section.Find(NameKey(i));
        const settings::Section::Entry* patternEntry = section.Find(PatternKey(i));
        // Tested before the text is read: an unreadable value goes in as its file bytes and the
        // loop moves on. A missing pattern key alone doesn't make a template kept; its pattern
        // reads as empty.
        const bool kept = nameEntry != nullptr &&
                          (!nameEntry->readable || (patternEntry != nullptr && !patternEntry->readable));
        if (kept) {
            PatternTemplate t;
            t.kept = true;
            t.fileName = nameEntry->fileValue;
            if (patternEntry != nullptr) t.filePattern = patternEntry->fileValue;
            templates.push_back(std::move(t));
            continue;
        }
        std::string name = section.ReadText(NameKey(i), kMissingTemplateName, kTemplateBuffer);
        // A gap ends the list too: with Name1 and Name3 present, only the first is read.
        if (name == kMissingTemplateName) break;
        std::string pattern = section.ReadText(PatternKey(i), "", kTemplateBuffer);
        templates.push_back({std::move(name), std::move(pattern)});
    }
    return templates;
}

int WriteTemplates(const std::string& path, const std::vector<PatternTemplate>& templates,
                   std::size_t loadedCount) {
    using settings::Change;
    settings::Document file = settings::Document::Load(path);
    std::vector<Change> changes;
    changes.reserve(2 * std::max(templates.size(), loadedCount));
    for (std::size_t i = 1; i <= templates.size(); ++i) {
        const PatternTemplate& t = templates[i - 1];
        if (t.kept) {
            changes.push_back({NameKey(i), t.fileName, Change::Kind::FileBytes});
            changes.push_back({PatternKey(i), t.filePattern, Change::Kind::FileBytes});
        } else {
            changes.push_back({NameKey(i), t.name, Change::Kind::Text});
            changes.push_back({PatternKey(i), t.pattern, Change::Kind::Text});
        }
    }
    // With five pairs loaded and three left, numbers 4 and 5 are removed; if the list grew, the
    // loop doesn't run.
    for (std::size_t i = templates.size() + 1; i <= loadedCount; ++i) {
        changes.push_back({NameKey(i), {}, Change::Kind::Remove});
        changes.push_back({PatternKey(i), {}, Change::Kind::Remove});
    }
    const bool allMade = file.Apply(kSectionTemplates, changes);
    const int err = file.Save();
    // Saving is tried even when a change was not made, and a save error takes precedence over
    // EINVAL.
    return err != 0 ? err : allMade ? 0 : EINVAL;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Equal lengths keep b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

const PatternTemplate* FindTemplate(const std::vector<PatternTemplate>& templates, const std::string& name) {
    for (const PatternTemplate& t : templates) {
        // Kept templates have an empty name, so they are skipped. The pointer returned refers into
        // the vector and lasts only until that changes.
        if (IsShown(t) && t.name == name) return &t;
    }
    return nullptr;
}
