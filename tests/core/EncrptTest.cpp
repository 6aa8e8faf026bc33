// The souls scrambler: the shipped table, the substitution rules, and tables that would lose
// stored balances refused as their level data loads.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/Encrpt.h"
#include "core/PlayerPrefSave.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// The shipped table, as every level has it.
Encrpt* ShippedScrambler() {
  // EXPECT with an early return is used because ASSERT macros work only in functions returning
  // void. The caller must check for null itself.
  std::string why;
  const Prefab* prefab = Prefabs::Get("Encrpt", &why);
  EXPECT_NE(prefab, nullptr) << why;
  if (!prefab) return nullptr;
  GameObject* go = Instantiate(prefab, {0, 0, 0});
  return go ? go->GetComponent<Encrpt>() : nullptr;
}

// The table is assigned after the component is added, so it does not pass through the check made
// when level data loads. Tests can therefore use tables without an entry for "-".
Encrpt* ScramblerWith(TestWorld& t, std::vector<EncrptTbl> table) {
  auto* e = t.Create("scrambler")->AddComponent<Encrpt>();
  e->encrptTbl = std::move(table);
  return e;
}

// The code at index i stands for digit i, so "abcdefghij" turns 3 into "d". The string needs ten
// codes, since the loop reads indexes 0 to 9.
std::vector<EncrptTbl> Digits(std::u16string codes) {
  std::vector<EncrptTbl> table;
  for (char16_t d = u'0'; d <= u'9'; ++d)
    table.push_back({d, codes[static_cast<size_t>(d - u'0')]});
  return table;
}

TEST(Encrpt, ShippedTableIsSoundAndRoundTripsEveryBalance) {
  TestWorld t;
  Encrpt* e = ShippedScrambler();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(EncrptTableProblem(e->encrptTbl), std::nullopt);
  EXPECT_EQ(Encrpt::encrpt.get(), e);

  struct Case {
    int plain;
    const char* scrambled;
  };
  // 1234567890 spells out the digit table from 1 to Z through 0 to q, so 1000 becomes Z and three
  // times q. The negative balance comes back only because this table also maps the minus sign, to
  // "~".
  for (const Case& c :
       {Case{0, "q"}, Case{7, "H"}, Case{1000, "Zqqq"}, Case{1234567890, "ZmRcWtHbJq"},
        Case{INT_MAX, "mZcHcbRtcH"}, Case{-350, "~RWq"}}) {
    EXPECT_EQ(e->EncrptN(c.plain), c.scrambled) << c.plain;
    EXPECT_EQ(e->DecryptC(c.scrambled), std::to_string(c.plain)) << c.plain;
  }

  Debug::StopCapture();  // the sweep logs a line per read
  auto roundTrips = [&](int x) { return e->DecryptC(e->EncrptN(x)) == std::to_string(x); };
  for (int x = 0; x < 100000; ++x)
    ASSERT_TRUE(roundTrips(x)) << x;  // every digit in every place of 5
  // The step ends in 9, so the last digit runs through all ten values. The counter is long long
  // because the final addition goes past INT_MAX, which would overflow an int.
  for (long long x = 100000; x <= INT_MAX; x += 7919)
    ASSERT_TRUE(roundTrips(static_cast<int>(x))) << x;
  // These are the values around each change of length: for p = 1000 they are 999, 1000, 1001, 2000
  // and 9999. At p = 1000000000 the last one exceeds INT_MAX and is skipped.
  for (long long p = 1; p <= INT_MAX; p *= 10)
    for (long long x : {p - 1, p, p + 1, 2 * p, 9 * p + (p - 1)})
      if (x <= INT_MAX) {
        ASSERT_TRUE(roundTrips(static_cast<int>(x))) << x;
      }
  ASSERT_TRUE(roundTrips(INT_MAX));
}

TEST(Encrpt, ScrambledBalanceSurvivesTheStore) {
  TestWorld t;
  // 16-bit codes beyond ASCII travel through the store's UTF-8 text unchanged.
  Encrpt* e = ScramblerWith(t, Digits(u"дыжщ가나다라ΩΣ"));
  // 987654321 uses the codes of 1 to 9 and the other two values use that of 0, so all ten codes
  // pass through the store.
  for (int x : {0, 1000, 987654321}) {
    PlayerPrefSave::SaveStringPref("ssss", e->EncrptN(x));
    EXPECT_EQ(e->DecryptC(PlayerPrefs::GetString("ssss")), std::to_string(x));
  }
  EXPECT_EQ(e->EncrptN(1000), "ыддд");
}

TEST(Encrpt, SubstitutionRules) {
  TestWorld t;
  Encrpt* e = ScramblerWith(t, Digits(u"abcdefghij"));

  EXPECT_EQ(e->EncrptN(0).size(), 1u);
  EXPECT_EQ(e->EncrptN(1000), "baaa");
  // Empty input gives empty output and leaves no characters in the buffer, but the read is still
  // logged.
  EXPECT_EQ(e->DecryptC(""), "");
  EXPECT_TRUE(e->corrspoChar.empty());
  EXPECT_TRUE(t.Logged("Analizing "));

  // No entry for "-": it becomes the character of code 0, in place, and a decimal parse fails.
  const std::string negative = e->EncrptN(-42);
  // The length is given because a string built from a bare literal would end at the leading zero
  // character. Here 4 becomes "e" and 2 becomes "c".
  EXPECT_EQ(negative, std::string("\0ec", 3));
  // The literal is split because "\042" would be read as one octal escape, a quotation mark,
  // instead of a zero character followed by 42.
  EXPECT_EQ(e->DecryptC(negative), std::string("\0"
                                               "42",
                                               3));
  EXPECT_EQ(e->DecryptC("bXa"), std::string("1\0"
                                            "0",
                                            3));

  // The buffers hold the last call.
  EXPECT_EQ(e->corrspoChar, (std::vector<char16_t>{u'b', u'X', u'a'}));
  // corrspoChar keeps the scrambled characters as given and charAnalyze their plain counterparts
  // at the same positions, with 0 where the table has no match.
  EXPECT_EQ(e->charAnalyze, (std::vector<char16_t>{u'1', 0, u'0'}));
  EXPECT_EQ(e->charRef, 3);

  // Two entries for one plain character: the later decides, and both codes read back.
  e->encrptTbl.push_back({u'5', u'z'});
  EXPECT_EQ(e->EncrptN(55), "zz");
  // "f" is the earlier code for 5, so a balance stored before the new entry was added can still be
  // read.
  EXPECT_EQ(e->DecryptC("fz"), "55");
  // Two codes for one digit lose nothing, so the table is accepted. One code for two digits would
  // be refused, as it could not be read back.
  EXPECT_EQ(EncrptTableProblem(e->encrptTbl), std::nullopt);
}

TEST(Encrpt, TablesThatWouldLoseBalancesAreRefused) {
  struct Case {
    const char* why;
    std::string entries;  // JSON array body
    const char* reason;   // part of the refusal
  };
  const std::string nineDigits =
      R"({"n": "0", "c": "a"}, {"n": "1", "c": "b"}, {"n": "2", "c": "c"}, {"n": "3", "c": "d"},
         {"n": "4", "c": "e"}, {"n": "5", "c": "f"}, {"n": "6", "c": "g"}, {"n": "7", "c": "h"},
         {"n": "8", "c": "i"})";
  // Each case completes or spoils the entry for 9. With "c" shared, 2 and 9 would scramble alike;
  // a code of 0 is what unmatched characters become; the emoji needs two 16-bit units; and 70000
  // is above 65535.
  const Case cases[] = {
      {"a digit missing", nineDigits, "no entry for the digit \"9\""},
      {"a code shared", nineDigits + R"(, {"n": "9", "c": "c"})",
       "code \"2\" and \"9\" with the same character \"c\""},
      {"a code of 0", nineDigits + R"(, {"n": "9", "c": 0})", "as the character of code 0"},
      {"two characters", nineDigits + R"(, {"n": "9", "c": "jj"})", "exactly one 16-bit character"},
      {"beyond 16 bits", nineDigits + R"(, {"n": "9", "c": "😀"})", "exactly one 16-bit character"},
      {"a code out of range", nineDigits + R"(, {"n": "9", "c": 70000})", "from 0 to 65535"},
  };
  for (const Case& c : cases) {
    TestWorld t;
    std::string error;
    EXPECT_FALSE(t.Load(R"({"objects": [{"id": "e", "name": "Scrambler", "components": [
        {"type": "Encrpt", "fields": {"encrptTbl": [)" +
                            c.entries + "]}}]}]}",
                        &error))
        << c.why;
    EXPECT_NE(error.find("encrptTbl"), std::string::npos) << c.why << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.why << ": " << error;
    // A refused table stops the object from being created at all, so no scrambler is left running
    // with a bad table.
    EXPECT_EQ(GameObject::Find("Scrambler"), nullptr) << c.why;
  }
}

TEST(Encrpt, OneScramblerPerLevel) {
  TestWorld t;
  ProjectSettings::Get().scenes = {{"A", "a.json"}, {"B", "b.json"}};
  auto build = [](World& w) {
    w.CreateObject("scrambler")->AddComponent<Encrpt>()->encrptTbl = Digits(u"abcdefghij");
  };
  t.world.RegisterSceneBuilder("A", build);
  t.world.RegisterSceneBuilder("B", build);
  t.world.LoadScene("A");
  Encrpt* first = Encrpt::encrpt.get();
  ASSERT_NE(first, nullptr);

  GameObject* duplicate = t.Create("second");
  duplicate->AddComponent<Encrpt>();
  t.Step();
  EXPECT_TRUE(t.Logged("PlayerData is destroyed"));
  EXPECT_EQ(GameObject::Find("second"), nullptr);
  // The first scrambler stays in charge and the later object goes, so the order of creation
  // decides.
  EXPECT_EQ(Encrpt::encrpt.get(), first);

  // The next level's scrambler takes over once the old one is gone with its scene.
  Debug::StartCapture();
  t.world.LoadScene("B");
  ASSERT_NE(Encrpt::encrpt.get(), nullptr);
  EXPECT_EQ(Encrpt::encrpt->EncrptN(12), "bc");
  // The capture was restarted before loading B, so the line logged for the duplicate above does
  // not count here.
  EXPECT_FALSE(t.Logged("PlayerData is destroyed"));
}

}  // namespace
}  // namespace noctel
