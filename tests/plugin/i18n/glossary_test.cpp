// The glossaries beside the plugin's catalogues: each names its locale's words
// for the terms that every locale shares, and rules out wordings that the
// locale's catalogues (the plugin's and the framework's of the same
// language) must not bring back.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/json_reader.hpp"
#include "plugin/i18n/i18n.hpp"
#include "re2/re2.h"
#include "support/builtin_catalogues.hpp"
#include "support/real_files.hpp"

namespace plugin::i18n {
namespace {

using testing_support::CatalogueEntries;
using testing_support::ParseCatalogue;

const char* const kRequiredTerms[] = {
    "instance", "image",  "volume", "network", "SSH key",  "region",   "account", "target",
    "create",   "delete", "update", "detach",  "endpoint", "required", "failed",
};

struct Rule {
  std::string pattern;
  std::string use;
  std::set<std::string> except;  // ids whose match the text itself justifies
};

struct Glossary {
  std::vector<std::pair<std::string, std::string>> terms;  // "en", "use"
  std::vector<Rule> ruled_out;
};

std::string GlossaryFolder() { return std::string(WEXOR_SOURCE_DIR) + "/src/plugin/i18n/glossary"; }

std::string TextAt(const base::json::Value& object, std::string_view key) {
  const base::json::Value* value = object.Find(key);
  return value != nullptr && value->is_string() ? value->text() : std::string();
}

const base::json::Value::Array& ItemsAt(const base::json::Value& object, std::string_view key) {
  static const base::json::Value::Array none;
  const base::json::Value* value = object.Find(key);
  return value != nullptr && value->is_array() ? value->items() : none;
}

// A glossary file that is not of the agreed shape fails the test; what can be
// read of it is still checked.
Glossary ParseGlossary(const std::string& bytes, std::string_view name) {
  Glossary glossary;
  base::Result<base::json::Value> json = base::json::Read(bytes);
  if (!json.ok() || !json.value().is_object()) {
    ADD_FAILURE() << name << " is not a JSON object";
    return glossary;
  }
  for (const char* key : {"terms", "ruled_out"}) {
    const base::json::Value* list = json.value().Find(key);
    EXPECT_TRUE(list != nullptr && list->is_array()) << name << " has no \"" << key << "\" array";
  }
  for (const base::json::Value& term : ItemsAt(json.value(), "terms")) {
    glossary.terms.emplace_back(TextAt(term, "en"), TextAt(term, "use"));
  }
  for (const base::json::Value& rule : ItemsAt(json.value(), "ruled_out")) {
    Rule r{TextAt(rule, "pattern"), TextAt(rule, "use"), {}};
    for (const base::json::Value& id : ItemsAt(rule, "except")) r.except.insert(id.text());
    glossary.ruled_out.push_back(std::move(r));
  }
  return glossary;
}

// A translation as the rules read it: without placeholders, format
// directives and flag names, which stay English in every locale.
std::string Prose(std::string translation) {
  static const RE2 verbatim(
      R"(\{\{[^}]*\}\}|%[-+# 0]*[0-9]*(?:\.[0-9]+)?[a-zA-Z%]|--[A-Za-z0-9]+(?:-[A-Za-z0-9]+)*)");
  RE2::GlobalReplace(&translation, verbatim, "");
  return translation;
}

// One line for each translation that a rule rules out and does not except;
// a pattern that does not compile is a finding of its own.
std::vector<std::string> RuledOut(const Glossary& glossary, const CatalogueEntries& entries) {
  std::vector<std::string> findings;
  for (const Rule& rule : glossary.ruled_out) {
    const RE2 pattern(rule.pattern, RE2::Quiet);
    if (!pattern.ok()) {
      findings.push_back("pattern " + rule.pattern + " does not compile: " + pattern.error());
      continue;
    }
    for (const auto& [id, translation] : entries) {
      if (rule.except.count(id) || !RE2::PartialMatch(Prose(translation), pattern)) continue;
      findings.push_back(rule.pattern + " (use " + rule.use + ") rules out \"" + translation +
                         "\" of \"" + id + "\"");
    }
  }
  return findings;
}

// The glossary files by locale, read from the source tree.
std::map<std::string, Glossary> Glossaries() {
  std::map<std::string, Glossary> glossaries;
  for (const auto& file : std::filesystem::directory_iterator(GlossaryFolder())) {
    const std::filesystem::path& path = file.path();
    if (path.extension() != ".json") continue;
    glossaries[path.stem().string()] =
        ParseGlossary(testing_support::ReadTextFile(path.string()), path.filename().string());
  }
  return glossaries;
}

TEST(Glossaries, OneForEachTranslatedLocaleAndNoOther) {
  std::set<std::string> want;
  for (std::string_view locale : kSupportedLocales) {
    if (locale != kDefaultLocale) want.insert(std::string(locale));
  }
  std::set<std::string> found;
  for (const auto& [locale, glossary] : Glossaries()) found.insert(locale);
  for (const std::string& locale : want) {
    EXPECT_EQ(found.count(locale), 1u) << "no glossary for " << locale;
  }
  for (const std::string& locale : found) {
    EXPECT_EQ(want.count(locale), 1u) << locale << ".json names no translated locale";
  }
}

TEST(Glossaries, RenderEverySharedTerm) {
  for (const auto& [locale, glossary] : Glossaries()) {
    std::set<std::string> rendered;
    for (const auto& [en, use] : glossary.terms) {
      EXPECT_FALSE(use.empty()) << locale << " leaves \"" << en << "\" without a rendering";
      rendered.insert(en);
    }
    for (const char* term : kRequiredTerms) {
      EXPECT_EQ(rendered.count(term), 1u) << locale << " does not render \"" << term << "\"";
    }
    for (const Rule& rule : glossary.ruled_out) {
      EXPECT_FALSE(rule.pattern.empty() || rule.use.empty())
          << locale << ": a rule needs a pattern and what to use instead";
    }
  }
}

TEST(Glossaries, NoCatalogueSaysWhatItsGlossaryRulesOut) {
  for (const auto& [locale, glossary] : Glossaries()) {
    CatalogueEntries entries = ParseCatalogue(testing_support::PluginCatalogue(locale));
    for (auto& entry : ParseCatalogue(testing_support::FrameworkCatalogue(locale))) {
      entries.push_back(std::move(entry));
    }
    for (const std::string& finding : RuledOut(glossary, entries)) {
      ADD_FAILURE() << locale << ": " << finding;
    }
  }
}

// Sample texts against the locale's whole glossary: each slip is ruled out
// by the rule written for it, and the legitimate wordings that share its
// words pass every rule.
TEST(Glossaries, RulesCatchTheirSlipsAndNothingElse) {
  const struct {
    const char* locale;
    const char* text;
    bool ruled_out;
  } cases[] = {
      // A storage type is 儲存類型; 儲存體 itself is storage.
      {"zh_Hant", "列出目標區域的所有儲存體類型", true},
      {"zh_Hant", "部署標準映像檔時用於伺服器部署的儲存體類型", true},
      {"zh_Hant", "物件儲存體中的映像檔", false},
      {"zh_Hant", "將映像檔匯出至 Nimbostore 儲存體", false},
      // The HMAC secret key is no private key; a private key is 私钥.
      {"zh_Hans", "Nimbostore HMAC 私钥。目标位置为 cloud-storage 时必须指定。", true},
      {"zh_Hans", "SSH 私钥的路径", false},
      {"zh_Hans", "私钥文件", false},
      // A volume is mounted on an instance (挂载) and unmounted (卸载);
      // 连接 and 断开 stay for connections.
      {"zh_Hans", "将卷连接到实例", true},
      {"zh_Hans", "获取连接到实例的卷列表", true},
      {"zh_Hans", "正在将卷 {{.VolumeID}} 与实例 {{.InstanceID}} 断开连接...", true},
      {"zh_Hans", "从实例拆离卷", true},
      {"zh_Hans", "将卷挂载到实例", false},
      {"zh_Hans", "从实例卸载卷", false},
      {"zh_Hans", "无法连接到服务。", false},
      {"zh_Hans", "与服务的连接已断开，请重试。", false},
      {"zh_Hans", "未能列出卷：无法连接到服务", false},
      // Deploy is implantar; implementado stays for what is implemented.
      {"pt_BR", "Destino da imagem implementável (image-catalog, cloud-storage, both)", true},
      {"pt_BR", "Tipo de armazenamento para a implementação do servidor ao implementar uma imagem",
       true},
      {"pt_BR", "Esta operação ainda não foi implementada.", false},
      {"pt_BR", "Recurso não implementado", false},
      {"pt_BR", "Detalhes da implementação do cliente REST", false},
      // A volume is attached (anexar); conectar stays for connections.
      {"pt_BR", "Conectar um volume a uma instância", true},
      {"pt_BR", "Falha ao desconectar o volume.", true},
      {"pt_BR", "Obter uma lista dos volumes conectados a uma instância", true},
      {"pt_BR", "O volume com ID {{.VolumeID}} está conectado à instância {{.InstanceID}}.", true},
      {"pt_BR", "Se o volume pode ser conectado a várias VMs", true},
      {"pt_BR", "Não foi possível conectar ao serviço.", false},
      {"pt_BR", "Conectado à rede pública", false},
      {"pt_BR", "Falha ao conectar ao endpoint para listar os volumes.", false},
      {"pt_BR", "Os volumes foram listados. Conectado ao serviço", false},
      // A bucket is a bucket and a string a cadena; groups and series stay.
      {"es_ES", "Nombre del grupo de Nimbostore", true},
      {"es_ES", "Serie de la clave SSH RSA", true},
      {"es_ES", "Nombre del grupo de recursos", false},
      {"es_ES", "Número de serie del volumen", false},
      {"es_ES", "Una serie de pasos", false},
      // A volume is attached (attacher); se connecter stays for logging in.
      {"fr_FR", "Connecter un volume à une instance", true},
      {"fr_FR", "Échec de la déconnexion du volume.", true},
      {"fr_FR", "Le volume d'ID {{.VolumeID}} est connecté à l'instance {{.InstanceID}}.", true},
      {"fr_FR", "Indique si le volume peut être connecté à plusieurs machines virtuelles", true},
      {"fr_FR", "Attacher un volume à une instance", false},
      {"fr_FR", "Non connecté. Utilisez '{{.Command}}' pour vous connecter.", false},
      {"fr_FR", "Affichage de la liste des volumes. Connectez-vous d'abord", false},
      // A no-break space before a colon or mark that ends a phrase; a URL's
      // scheme and a time of day have none.
      {"fr_FR", "Temps écoulé: ", true},
      {"fr_FR", "Plages d'adresses IP, format : startIP-endIP", true},
      {"fr_FR", "Continuer ?", true},
      {"fr_FR", "Erreur :\nligne suivante", true},
      {"fr_FR", "Plages d'adresses IP, format\u00a0: startIP-endIP", false},
      {"fr_FR", "Consultez https://cloud.example.com", false},
      {"fr_FR", "Démarrage prévu à 12:30", false},
      // An image is created from another (créée à partir de); "à l'issue de"
      // stays for the end of something.
      {"fr_FR", "L'image issue de l'image {{.ImageID}} existe déjà.", true},
      {"fr_FR", "L'image créée à partir de l'image {{.ImageID}} existe déjà.", false},
      {"fr_FR", "Consultez le statut à l'issue de l'importation.", false},
      // A hard or soft restart is performed (einen harten Neustart
      // durchführen); restarting stays neu starten.
      {"de_DE", "Das Betriebssystem einer Instanz hart neu starten", true},
      {"de_DE", "Die Instanz wurde sanft neu gestartet.", true},
      {"de_DE", "Einen harten Neustart des Betriebssystems einer Instanz durchführen", false},
      {"de_DE", "Die Instanz neu starten", false},
      // 使用 once: 複数作成時に使用する.
      {"ja_JA", "複数作成を使用する場合に使用するアフィニティー・ポリシー", true},
      {"ja_JA", "複数作成時に使用するアフィニティー・ポリシー", false},
      {"ja_JA", "このネットワークに使用するゲートウェイ", false},
      // 합니다체 in sentences; a note-style word alone is a cell value.
      {"ko_KR", "이미지 ID가 필요함", true},
      {"ko_KR", "이미지 생성 실패, 반환된 이미지가 없음", true},
      {"ko_KR", "볼륨 {{.VolumeID}}을(를) 찾을 수 없음", true},
      {"ko_KR", "키 이름이 필요함.", true},
      {"ko_KR", "인스턴스가 삭제됨\n다음 줄", true},
      {"ko_KR", "없음", false},
      {"ko_KR", "해당 없음", false},
      {"ko_KR", "사용 안 함", false},
      {"ko_KR", "연결됨", false},
      {"ko_KR", "볼륨 ID {{.VolumeID}}이(가) 인스턴스 {{.InstanceID}}에 연결되었습니다.", false},
  };
  const std::map<std::string, Glossary> glossaries = Glossaries();
  for (const auto& c : cases) {
    ASSERT_EQ(glossaries.count(c.locale), 1u) << c.locale;
    const std::vector<std::string> findings = RuledOut(glossaries.at(c.locale), {{"id", c.text}});
    EXPECT_EQ(findings.empty(), !c.ruled_out)
        << c.locale << ": " << c.text << (findings.empty() ? "" : "\n" + findings.front());
  }
}

TEST(Glossaries, RulesMatchTheProseOfATranslationAnywhere) {
  const struct {
    const char* pattern;
    const char* translation;
    bool ruled_out;
  } cases[] = {
      {"(?i)destin", "Defina o serviço. Destine uma região", true},
      {"(?m)음$", "값이 없음\n다음 줄", true},
      {"(?i)instance", "A {{.InstanceID}} foi excluída.", false},
      {"(?i)destin", "Use --destination cloud-storage", false},
      {"v\\b", "Falha: %v e %-10v", false},
      {"(", "any text", true},
  };
  for (const auto& c : cases) {
    const Glossary glossary{{}, {{c.pattern, "something else", {}}}};
    EXPECT_EQ(RuledOut(glossary, {{"id", c.translation}}).size(), c.ruled_out ? 1u : 0u)
        << c.pattern << " on " << c.translation;
  }
}

TEST(Glossaries, AnExceptionExcusesOnlyItsOwnId) {
  const Glossary glossary{{}, {{"(?i)destin", "definir como destino", {"Target a service"}}}};
  const CatalogueEntries entries = {
      {"Target a service", "Destinar um serviço"},
      {"Targeting service {{.ServiceID}}...", "Destinando o serviço {{.ServiceID}}..."},
  };
  EXPECT_EQ(RuledOut(glossary, entries),
            std::vector<std::string>{
                "(?i)destin (use definir como destino) rules out \"Destinando o serviço "
                "{{.ServiceID}}...\" of \"Targeting service {{.ServiceID}}...\""});
}

}  // namespace
}  // namespace plugin::i18n
