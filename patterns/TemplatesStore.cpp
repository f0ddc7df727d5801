#include "patterns/TemplatesStore.h"

#include <cerrno>

#include "app/SettingsFile.h"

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
    std::vector<PatternTemplate> templates;
    for (std::size_t i = 1;; ++i) {
        std::string name = file.ReadText(kSectionTemplates, NameKey(i), kMissingTemplateName, kTemplateBuffer);
        if (name == kMissingTemplateName) break;
        std::string pattern = file.ReadText(kSectionTemplates, PatternKey(i), "", kTemplateBuffer);
        templates.push_back({std::move(name), std::move(pattern)});
    }
    return templates;
}

int WriteTemplates(const std::string& path, const std::vector<PatternTemplate>& templates,
                   std::size_t loadedCount) {
    settings::Document file = settings::Document::Load(path);
    int refused = 0;
    for (std::size_t i = 1; i <= templates.size(); ++i) {
        const PatternTemplate& t = templates[i - 1];
        if (!file.WriteText(kSectionTemplates, NameKey(i), t.name)) refused = EINVAL;
        if (!file.WriteText(kSectionTemplates, PatternKey(i), t.pattern)) refused = EINVAL;
    }
    for (std::size_t i = templates.size() + 1; i <= loadedCount; ++i) {
        file.RemoveKey(kSectionTemplates, NameKey(i));
        file.RemoveKey(kSectionTemplates, PatternKey(i));
    }
    const int err = file.Save();
    return err != 0 ? err : refused;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

const PatternTemplate* FindTemplate(const std::vector<PatternTemplate>& templates, const std::string& name) {
    for (const PatternTemplate& t : templates) {
        if (t.name == name) return &t;
    }
    return nullptr;
}
