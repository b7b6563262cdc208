/*
 * Checks a plugin's key-value store by the values it returns and by the exact text it leaves in
 * its JSON file, held in an in-memory file system. A test puts text into that file or leaves it
 * absent, makes a store over it, calls the store and compares the file. A store loads the file at
 * its first use, not when it is made, and from then on answers from its own copy; a save starts
 * from the file as it is at that moment. A second store over the same files therefore stands for a
 * later run of the plugin.
 */
#include "sdk/plugin/plugin_config.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "base/json_reader.hpp"
#include "support/fake_host.hpp"

namespace sdk::plugin {
namespace {

constexpr char kFolder[] = "/home/u/.skyrel/plugins/wexor-iaas";
constexpr char kPluginStorePath[] = "/home/u/.skyrel/plugins/wexor-iaas/config.json";
constexpr char kCRN[] = "crn:v1:bluemix:public:wexor-iaas:us-east:a/acc:inst::";

Value Json(const std::string& text) { return base::json::Read(text).value(); }

class PluginConfigTest : public ::testing::Test {
 protected:
  // Each call gives a store that has loaded nothing yet, over the same files_, so it sees what an
  // earlier store saved but nothing that the earlier one merely holds in memory.
  std::unique_ptr<pluginConfig> Store() {
    return std::make_unique<pluginConfig>(
        std::make_unique<skyrel::configuration::DiskPersistor>(files_, kPluginStorePath));
  }
  // A store whose file holds {"k": <value>}.
  std::unique_ptr<pluginConfig> Holding(const std::string& value) {
    // The value is pasted in as it stands, so a string needs its own quotes: R"("x")" gives {"k":
    // "x"}, while a bare x would give a file that does not load.
    files_.PutFile(kPluginStorePath, R"({"k": )" + value + "}");
    return Store();
  }
  std::string File() const { return files_.Content(kPluginStorePath).value_or("<missing>"); }

  testing_support::FakeHost fake_;
  // A reference into fake_, which has to be declared first. Assigning to files_ replaces the
  // contents of the fake host's files; it does not point the fixture at another object.
  testing_support::FakeFiles& files_ = fake_.files;
};

TEST_F(PluginConfigTest, FirstUseCreatesTheFolderAndAnEmptyFile) {
  base::Result<std::string> crn = Store()->GetString("ServiceCRN");
  EXPECT_TRUE(crn.ok());
  EXPECT_EQ(crn.value(), "");
  EXPECT_EQ(File(), "{}");
  EXPECT_EQ(files_.Mode(kPluginStorePath), 0600u);
  EXPECT_EQ(files_.DirectoryMode(kFolder), 0700u);
}

TEST_F(PluginConfigTest, AServiceInstanceIsStoredAsThreeLines) {
  auto store = Store();
  // Set returns an error object that tests true on failure, so ASSERT_FALSE here, and around Set
  // and Erase in the other tests, means that the save went through.
  ASSERT_FALSE(store->Set("ServiceCRN", Value::String(kCRN)));
  EXPECT_EQ(File(), std::string("{\n  \"ServiceCRN\": \"") + kCRN + "\"\n}");
  EXPECT_EQ(Store()->GetString("ServiceCRN").value(), kCRN);
}

TEST_F(PluginConfigTest, KeysAreWrittenInByteOrderAtEveryLevel) {
  auto store = Store();
  // The keys go in as z, a, M and come out as M, a, z, because capitals have smaller byte values
  // than small letters. The same order puts "B" before "a" at the top level.
  ASSERT_FALSE(store->Set("b", Json(R"({"z": 1, "a": [], "M": {}})")));
  ASSERT_FALSE(store->Set("a", Value::String("<&>")));
  ASSERT_FALSE(store->Set("B", Json("1e3")));
  EXPECT_EQ(File(), R"({
  "B": 1000,
  "a": "\u003c\u0026\u003e",
  "b": {
    "M": {},
    "a": [],
    "z": 1
  }
})");
}

TEST_F(PluginConfigTest, NullAndEmptyFiles) {
  // The file holds the JSON word null, which loads as an empty document. Reading leaves the text
  // as it is; the erase finds no key but saves all the same, and that turns it into {}.
  files_.PutFile(kPluginStorePath, "null");
  auto store = Store();
  EXPECT_FALSE(store->Exists("k"));
  EXPECT_EQ(File(), "null");
  ASSERT_FALSE(store->Erase("k"));
  EXPECT_EQ(File(), "{}");

  // An empty file, which another program may be rewriting, is not written
  // until a change is saved.
  files_.PutFile(kPluginStorePath, "");
  auto from_empty = Store();
  EXPECT_FALSE(from_empty->Exists("k"));
  EXPECT_EQ(File(), "");
  ASSERT_FALSE(from_empty->Erase("k"));
  EXPECT_EQ(File(), "{}");
}

TEST_F(PluginConfigTest, AnUnloadableFileStopsTheProcessAndIsLeftAlone) {
  for (const char* content : {"{", "[1]"}) {
    files_.PutFile(kPluginStorePath, content);
    fake_.err.Clear();
    auto store = Store();
    // The read only stops the process; it gives nothing to look at.
    EXPECT_EQ(
        testing_support::ExitStatusOf(fake_.host, [&] { (void)store->GetString("ServiceCRN"); }), 2)
        << "no stop for " << content;
    EXPECT_EQ(fake_.err.text(),
              std::string(content[0] == '{' ? "unexpected end of JSON input"
                                            : "json: cannot unmarshal array into a value of "
                                              "type map[string]interface {}") +
                  "\n");
    // The guard is spent: no second stop, and the file is never replaced.
    EXPECT_EQ(store->GetString("ServiceCRN").value(), "");
    EXPECT_TRUE(store->Set("ServiceCRN", Value::String(kCRN)));
    EXPECT_EQ(File(), content);
  }
}

TEST_F(PluginConfigTest, NullValuesAndAbsentKeysReadAlike) {
  auto store = Store();
  ASSERT_FALSE(store->Set("k", Value::Null()));
  EXPECT_EQ(File(), "{\n  \"k\": null\n}");
  EXPECT_FALSE(store->Exists("k"));
  EXPECT_TRUE(store->Get("k").is_null());
  EXPECT_TRUE(store->Get("absent").is_null());
  EXPECT_EQ(store->GetWithDefault("k", Value::String("d")), Value::String("d"));
  for (const char* key : {"k", "absent"}) {
    // For both keys the default comes back without an error. A default covers an absent or null
    // value, not one of the wrong type, which a later test expects to fail.
    base::Result<int64_t> i = store->GetIntWithDefault(key, 7);
    EXPECT_EQ(i.value(), 7);
    EXPECT_FALSE(i.error());
    EXPECT_TRUE(store->GetStringSlice(key).value().empty());
    EXPECT_FALSE(store->GetStringMap(key).error());
  }
}

TEST_F(PluginConfigTest, EraseRewritesTheFileEvenWhenNothingChanged) {
  auto store = Store();
  ASSERT_FALSE(store->Set("k", Value::Bool(true)));
  // Taken after the first Set, so the write that creates the file at the load is not counted and
  // the difference below is the erase alone.
  const int writes = files_.writes();
  ASSERT_FALSE(store->Erase("absent"));
  EXPECT_EQ(files_.writes(), writes + 1);
  ASSERT_FALSE(store->Erase("k"));
  EXPECT_EQ(File(), "{}");
}

// Stored JSON value, getter, and what it gives ("!" for a failure).
struct Conversion {
  const char* stored;
  // Has to be spelled as in Apply; a name that no branch there matches is read with GetStringMap.
  const char* getter;
  const char* result;
};

std::string Apply(pluginConfig& store, const std::string& getter) {
  auto show = [](const auto& r, auto text) {
    return r.error() ? std::string("!") : text(r.value());
  };
  if (getter == "string") return show(store.GetString("k"), [](const std::string& s) { return s; });
  if (getter == "bool") {
    return show(store.GetBool("k"), [](bool b) { return std::string(b ? "true" : "false"); });
  }
  if (getter == "int") {
    return show(store.GetInt("k"), [](int64_t i) { return std::to_string(i); });
  }
  if (getter == "float") {
    return show(store.GetFloat("k"), [](double d) {
      // NaN and the infinities have no JSON number form, so they are shown apart: NaN as a word,
      // an infinity as 0 with its sign behind it. The text "-Infinity" thus gives "0-inf".
      if (std::isnan(d)) return std::string("nan");
      return base::json::Value::Number(std::isinf(d) ? 0 : d).text() +
             (std::isinf(d) ? (d > 0 ? "+inf" : "-inf") : "");
    });
  }
  auto join = [](const auto& items, auto text) {
    std::string out;
    // A comma goes in once out holds some text, so an empty last item shows as a trailing comma:
    // [1, "2", true, null] gives "1,2,true,", which tells that the null was kept as an empty
    // string.
    for (const auto& item : items) out += (out.empty() ? "" : ",") + text(item);
    return out;
  };
  if (getter == "[]string") {
    return show(store.GetStringSlice("k"),
                [&](const auto& v) { return join(v, [](const std::string& s) { return s; }); });
  }
  if (getter == "[]int") {
    return show(store.GetIntSlice("k"), [&](const auto& v) {
      return join(v, [](int64_t i) { return std::to_string(i); });
    });
  }
  if (getter == "[]float64") {
    return show(store.GetFloatSlice("k"), [&](const auto& v) {
      return join(v, [](double d) { return base::json::Value::Number(d).text(); });
    });
  }
  if (getter == "map[string]string") {
    return show(store.GetStringMapString("k"), [&](const auto& m) {
      return join(m, [](const auto& kv) { return kv.first + "=" + kv.second; });
    });
  }
  if (getter == "[]interface{}") {
    return show(store.GetSlice("k"),
                [](const auto& items) { return std::to_string(items.size()); });
  }
  return show(store.GetStringMap("k"), [](const auto& m) { return std::to_string(m.size()); });
}

TEST_F(PluginConfigTest, ConversionTable) {
  // A JSON number read as an int loses its fraction towards zero, so -3.9 gives -3, but the text
  // "3.9" fails. Integer texts take a base prefix: "010" is octal 8, "0x1f" is 31, and "08" fails
  // since 8 is no octal digit. 1e19 and "9223372036854775808" lie above the largest int64 and fail
  // instead of wrapping. As a float, "1e400" is too large and fails, while "1e-400" becomes 0. One
  // item that cannot be converted fails its whole list.
  const Conversion cases[] = {
      // Texts.
      {"5", "string", "5"},
      {"2.5", "string", "2.5"},
      {"1e21", "string", "1000000000000000000000"},
      {"1e-7", "string", "0.0000001"},
      {"true", "string", "true"},
      {R"("x")", "string", "x"},
      {"[1]", "string", "!"},
      {"{}", "string", "!"},
      // Words.
      {R"("1")", "bool", "true"},
      {R"("t")", "bool", "true"},
      {R"("T")", "bool", "true"},
      {R"("TRUE")", "bool", "true"},
      {R"("True")", "bool", "true"},
      {R"("0")", "bool", "false"},
      {R"("f")", "bool", "false"},
      {R"("F")", "bool", "false"},
      {R"("FALSE")", "bool", "false"},
      {R"("False")", "bool", "false"},
      {R"("tRUE")", "bool", "!"},
      {R"("yes")", "bool", "!"},
      {"1", "bool", "!"},
      {"false", "bool", "false"},
      // Integers.
      {"3.9", "int", "3"},
      {"-3.9", "int", "-3"},
      {"1e19", "int", "!"},
      {R"("3.9")", "int", "!"},
      {R"("010")", "int", "8"},
      {R"("0x1f")", "int", "31"},
      {R"("0X1F")", "int", "31"},
      {R"("-0x10")", "int", "-16"},
      {R"("+7")", "int", "7"},
      {R"("0")", "int", "0"},
      {R"("08")", "int", "!"},
      {R"("0x")", "int", "!"},
      {R"(" 1")", "int", "!"},
      {R"("")", "int", "!"},
      {R"("9223372036854775807")", "int", "9223372036854775807"},
      {R"("-9223372036854775808")", "int", "-9223372036854775808"},
      {R"("9223372036854775808")", "int", "!"},
      {"true", "int", "!"},
      // Floats.
      {"3.9", "float", "3.9"},
      {R"("3.9")", "float", "3.9"},
      {R"("-2e3")", "float", "-2000"},
      {R"(".5")", "float", "0.5"},
      {R"("1.")", "float", "1"},
      {R"("+1E-2")", "float", "0.01"},
      {R"("1e-400")", "float", "0"},
      {R"("inf")", "float", "0+inf"},
      {R"("-Infinity")", "float", "0-inf"},
      {R"("NaN")", "float", "nan"},
      {R"("1e400")", "float", "!"},
      {R"("0x10")", "float", "!"},
      {R"("1e")", "float", "!"},
      {R"(".")", "float", "!"},
      {"false", "float", "!"},
      // Lists and maps.
      {R"([1, "2", true, null])", "[]string", "1,2,true,"},
      {R"([1, "2", true])", "[]int", "!"},
      {R"([1.5, "0x10"])", "[]int", "1,16"},
      {R"([1, null])", "[]int", "!"},
      {R"([1, "2", true])", "[]float64", "!"},
      {R"([1.5, "2"])", "[]float64", "1.5,2"},
      {R"([1, {}])", "[]string", "!"},
      {R"("1,2")", "[]string", "!"},
      {R"([1, [2]])", "[]interface{}", "2"},
      {R"({"a": 1})", "[]interface{}", "!"},
      {R"({"b": 2.5, "a": null, "c": false})", "map[string]string", "a=,b=2.5,c=false"},
      {R"({"a": [1]})", "map[string]string", "!"},
      {R"({"a": 1, "b": [1]})", "map[string]interface{}", "2"},
      {"[1]", "map[string]interface{}", "!"},
  };
  for (const Conversion& c : cases) {
    auto store = Holding(c.stored);
    EXPECT_EQ(Apply(*store, c.getter), c.result) << c.stored << " as " << c.getter;
  }
}

TEST_F(PluginConfigTest, AFailedConversionFailsAlsoWithADefaultAndNamesTheTypes) {
  struct Case {
    const char* stored;
    const char* expected;
    const char* kind;
  };
  for (const Case& c : {Case{"[1]", "string", "[]interface {}"},
                        Case{"{}", "int", "map[string]interface {}"}, Case{"true", "float", "bool"},
                        Case{R"("x")", "bool", "string"}, Case{"1", "[]string", "float64"}}) {
    auto store = Holding(c.stored);
    base::Error e;
    if (std::string(c.expected) == "string") {
      e = store->GetStringWithDefault("k", "x").error();
    } else if (std::string(c.expected) == "int") {
      e = store->GetIntWithDefault("k", 4).error();
    } else if (std::string(c.expected) == "float") {
      e = store->GetFloatWithDefault("k", 1.25).error();
    } else if (std::string(c.expected) == "bool") {
      EXPECT_EQ(store->GetBoolWithDefault("k", true).error().Text(),
                store->GetBool("k").error().Text());
      e = store->GetBool("k").error();
    } else {
      e = store->GetStringSlice("k").error();
    }
    EXPECT_EQ(e.Text(), std::string("plugin config: invalid type of value for key 'k', expected "
                                    "type ") +
                            c.expected + ", but got " + c.kind);
    const auto* detail = e.As<PluginConfigInvalidTypeError>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->Key, "k");
    EXPECT_EQ(detail->StoredValue, Json(c.stored));
  }
}

TEST_F(PluginConfigTest, AFailedSaveIsReturnedAndTheValueKeptInMemory) {
  auto store = Store();
  // Loads the store while writes still work, which creates the file as {}. Without this the write
  // failure would meet the creation of the file and not the save under test.
  store->Exists("ServiceCRN");
  files_.FailWrites(kPluginStorePath, platform::FileErrorKind::kPermission);
  base::Error e = store->Set("ServiceCRN", Value::String(kCRN));
  EXPECT_EQ(e.Text(), std::string("Unable to save plugin config: open ") + kPluginStorePath +
                          ": permission denied (not saved: ServiceCRN)");
  EXPECT_EQ(store->GetString("ServiceCRN").value(), kCRN);
  EXPECT_EQ(File(), "{}");
}

// A save starts from the file as it is then: what another run saved since
// this one loaded it stays, and only this key changes. The run keeps its own
// view: what it loaded, with its own changes.
TEST_F(PluginConfigTest, ASaveKeepsWhatAnotherRunSavedSinceTheLoad) {
  files_.PutFile(kPluginStorePath, R"({"ServiceCRN": "old", "gone": 1})");
  auto store = Store();
  ASSERT_EQ(store->GetString("ServiceCRN").value(), "old");
  // Stands for another run, which added "other" and dropped "gone". Set carries only its own key
  // over to the file, so both changes stay there, while this store's view still has "gone" and
  // lacks "other".
  files_.PutFile(kPluginStorePath, R"({"ServiceCRN": "old", "other": "theirs"})");
  ASSERT_FALSE(store->Set("ServiceCRN", Value::String(kCRN)));
  EXPECT_EQ(File(),
            std::string("{\n  \"ServiceCRN\": \"") + kCRN + "\",\n  \"other\": \"theirs\"\n}");
  EXPECT_EQ(store->GetString("ServiceCRN").value(), kCRN);
  EXPECT_FALSE(store->Exists("other"));
  EXPECT_TRUE(store->Exists("gone"));

  // The other run has now changed ServiceCRN to "x". Erasing "other" must not bring this run's
  // value back: the file keeps "x" although kCRN is still in memory.
  files_.PutFile(kPluginStorePath, R"({"ServiceCRN": "x", "other": "theirs", "more": true})");
  ASSERT_FALSE(store->Erase("other"));
  EXPECT_EQ(File(), "{\n  \"ServiceCRN\": \"x\",\n  \"more\": true\n}");

  files_.RemoveFile(kPluginStorePath);  // gone: written from this run's document
  // With no file to start from, the whole document in memory is written: kCRN and "gone" come
  // back, and "more", which this run never loaded, does not.
  ASSERT_FALSE(store->Set("k", Value::Bool(true)));
  EXPECT_EQ(File(), std::string("{\n  \"ServiceCRN\": \"") + kCRN +
                        "\",\n  \"gone\": 1,\n  \"k\": true\n}");
}

// A file that no longer loads when a key is saved is left as it is, and the
// save fails with the load's error.
TEST_F(PluginConfigTest, ASaveOverAFileThatNoLongerLoadsWritesNothing) {
  const struct {
    const char* now;  // null: reads fail for lack of permission
    const char* error;
  } cases[] = {
      {"{", "unexpected end of JSON input"},
      {"[1]", "json: cannot unmarshal array into a value of type map[string]interface {}"},
      {nullptr, "open /home/u/.skyrel/plugins/wexor-iaas/config.json: permission denied"},
  };
  for (const auto& c : cases) {
    testing_support::FakeFiles files;
    // Replaces the contents of the fake file system, so that files and failures set up in one
    // round do not reach the next.
    files_ = files;
    files_.PutFile(kPluginStorePath, R"({"ServiceCRN": "old"})");
    auto store = Store();
    // The good file has to be loaded first: a bad one met at the first load would stop the process
    // instead of failing the save.
    ASSERT_EQ(store->GetString("ServiceCRN").value(), "old");
    if (c.now != nullptr) {
      files_.PutFile(kPluginStorePath, c.now);
    } else {
      files_.FailReads(kPluginStorePath, platform::FileErrorKind::kPermission);
    }
    const int writes = files_.writes();
    base::Error e = store->Set("ServiceCRN", Value::String(kCRN));
    EXPECT_EQ(e.Text(),
              std::string("Unable to save plugin config: ") + c.error + " (not saved: ServiceCRN)");
    EXPECT_EQ(files_.writes(), writes);
    if (c.now != nullptr) {
      EXPECT_EQ(File(), c.now);
    }
  }
}

// The file must stay loadable: an infinity has no JSON form.
TEST_F(PluginConfigTest, ANonFiniteNumberFailsTheSaveAndLeavesTheFileAlone) {
  auto store = Store();
  base::Error e = store->Set("n", Value::Number(HUGE_VAL));
  EXPECT_EQ(e.Text(), "Unable to save plugin config: json: unsupported value: +Inf (not saved: n)");
  EXPECT_EQ(File(), "{}");
}

TEST_F(PluginConfigTest, NumbersAreHeldAsFloats) {
  files_.PutFile(kPluginStorePath, R"({"n": 1.50, "big": 12345678901234567890, "k": 1})");
  auto store = Store();
  // Erasing an unrelated key forces a rewrite, which shows the other numbers as they are held.
  // 1.50 becomes 1.5, and 12345678901234567890 has more digits than a double keeps, so it comes
  // back as 12345678901234567000.
  ASSERT_FALSE(store->Erase("k"));
  EXPECT_EQ(File(), "{\n  \"big\": 12345678901234567000,\n  \"n\": 1.5\n}");
  // A number no float can hold is refused, and the store keeps its old value.
  EXPECT_TRUE(store->Set("n", Value::NumberText("1e400")));
  EXPECT_EQ(store->GetFloat("n").value(), 1.5);
  files_.PutFile(kPluginStorePath, R"({"n": 1e400})");
  EXPECT_EQ(testing_support::ExitStatusOf(fake_.host, [&] { Store()->Get("n"); }), 2);
  EXPECT_EQ(File(), R"({"n": 1e400})");
}

}  // namespace
}  // namespace sdk::plugin
