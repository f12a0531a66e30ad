// Name tables bound to their objects and merged: lookup, enumeration in byte order, reset, the
// duplicate check, and prefixed copies of one field list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/variable_table.h"

namespace jsfx {
namespace {

struct Globals {
    Var alpha, omega;
};
struct Record {
    Var pos, gain;
};
struct Extra {
    Var beta;
};

constexpr NamedVariable<Globals> kGlobalNames[] = {{"alpha", &Globals::alpha}, {"omega", &Globals::omega}};
constexpr NamedVariable<Record> kFields[] = {{"gain", &Record::gain}, {"pos", &Record::pos}};
constexpr NamedVariable<Extra> kExtraNames[] = {{"beta", &Extra::beta}};
constexpr NamedVariable<Extra> kClashingNames[] = {{"omega", &Extra::beta}};
constexpr char kA[] = "a.";
constexpr char kZ[] = "z.";

constexpr VariableTable<Globals> kGlobalTable{kGlobalNames};
constexpr VariableTable<Record> kATable{prefixedEntries<kA, kFields>};
constexpr VariableTable<Record> kZTable{prefixedEntries<kZ, kFields>};
constexpr VariableTable<Extra> kExtraTable{kExtraNames};
constexpr VariableTable<Extra> kClashingTable{kClashingNames};
static_assert(kATable.sorted() && kZTable.sorted());
static_assert(std::string_view(prefixedEntries<kZ, kFields>[1].name) == "z.pos");

struct Objects {
    Globals globals;
    Record a, z;
    Extra extra;
    TableSet<4> tables() {
        return TableSet<4>({BoundTable(kGlobalTable, globals), BoundTable(kZTable, z), BoundTable(kATable, a),
                            BoundTable(kExtraTable, extra)});
    }
};

int collect(const char* name, double* address, void* user) {
    static_cast<std::vector<std::pair<std::string, double*>>*>(user)->push_back({name, address});
    return 7;
}

TEST(TableSet, EnumeratesAllTablesMergedInByteOrder) {
    Objects o;
    std::vector<std::pair<std::string, double*>> listed;
    EXPECT_EQ(o.tables().enumerate(collect, &listed), 7);
    const std::vector<std::pair<std::string, double*>> expected = {
        {"a.gain", &o.a.gain.value}, {"a.pos", &o.a.pos.value}, {"alpha", &o.globals.alpha.value},
        {"beta", &o.extra.beta.value}, {"omega", &o.globals.omega.value}, {"z.gain", &o.z.gain.value},
        {"z.pos", &o.z.pos.value}};
    EXPECT_EQ(listed, expected);
}

TEST(TableSet, FindsEachNameInItsOwnObjectAndResetsThemAll) {
    Objects o;
    TableSet<4> tables = o.tables();
    EXPECT_EQ(tables.find("z.pos"), &o.z.pos.value);
    EXPECT_EQ(tables.find("a.pos"), &o.a.pos.value);
    EXPECT_EQ(tables.find("beta"), &o.extra.beta.value);
    EXPECT_EQ(tables.find("alpha"), &o.globals.alpha.value);
    for (const char* missing : {"", "a.", "pos", "a.posx", "zz", "a.gai"}) EXPECT_EQ(tables.find(missing), nullptr) << missing;

    o.globals.omega = 2;
    o.a.gain = 3;
    o.z.pos = 4;
    o.extra.beta = 5;
    tables.resetAll();
    for (double v : {o.globals.omega.value, o.a.gain.value, o.z.pos.value, o.extra.beta.value}) EXPECT_EQ(v, 0.0);
}

TEST(TableSet, NoticesANameThatTwoTablesDeclare) {
    Objects o;
    EXPECT_TRUE(o.tables().namesUnique());
    Extra clash;
    TableSet<2> twice({BoundTable(kGlobalTable, o.globals), BoundTable(kClashingTable, clash)});
    EXPECT_FALSE(twice.namesUnique());
    TableSet<2> sameTwice({BoundTable(kATable, o.a), BoundTable(kATable, o.z)});
    EXPECT_FALSE(sameTwice.namesUnique());
}

}  // namespace
}  // namespace jsfx
