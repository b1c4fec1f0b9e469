// The class registry: defining types, the unknown-class and duplicate log lines, inline
// definitions and their numbering, kind-checked entity creation and clearing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/files/PXFileSystem.h"
#include "engine/shell/PXGame.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/HostFileManager.h"
#include "tests/support/TempDir.h"

namespace {

// Counts TestType::Unload calls across every type. SetUp resets it so that the clearing test can
// count how many types were unloaded.
int g_unloads = 0;

// A type that reads an integer and a reference the way every concrete type reads its keys.
class TestType : public PXEntityBaseType {
public:
    // The kind comes from the prototype that built the type. A null block, or a block without
    // these keys, leaves value 0, an empty child and childValid false.
    TestType(const PXDefinitionBlock* block, uint32_t kind) : m_kind(kind)
    {
        if (block && block->FindKey("Value"))
            block->ReadInts(&value, 1);
        // childValid keeps ReadEntityRef's own result. The broken-inline cases show it can be true
        // while the child stays empty, for example when the inline class is unknown.
        if (block && block->FindKey("ChildEnt"))
            childValid = block->ReadEntityRef(&child);
    }
    // Each entity is built with a pointer to this type, which is what GetType returns in the
    // kind-check test.
    std::unique_ptr<PXEntityBase> CreateEntity() override { return std::make_unique<PXEntityBase>(this); }
    bool Unload() override
    {
        ++g_unloads;
        return PXEntityBaseType::Unload();
    }
    // The prototype's kind is added to whatever the base type reports, so the kind a class answers
    // to depends on which prototype its name was registered with.
    bool IsA(uint32_t kind) const override { return kind == m_kind || PXEntityBaseType::IsA(kind); }

    int value = 0;
    PXEntityRef child;
    bool childValid = false;

private:
    uint32_t m_kind;
};

class TestPrototype : public PXEntityTypePrototype {
public:
    explicit TestPrototype(uint32_t kind) : m_kind(kind) {}
    std::unique_ptr<PXEntityBaseType> CreateType(const PXDefinitionBlock* block) const override
    {
        return std::make_unique<TestType>(block, m_kind);
    }

private:
    uint32_t m_kind;
};

// These two prototypes are shared by every test and are registered under "sprite" and "button" in
// SetUp. Every type in this file is therefore a TestType, which is what the static_cast in Find
// relies on.
TestPrototype s_spritePrototype(PXKind::GuiElement);
TestPrototype s_buttonPrototype(PXKind::Button);

class EntityRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals point at fixture members, so log lines end up in the temp folder's log.txt,
        // which LogText reads.
        g_settings = &settings;
        g_entityRegistry = &registry;
        g_unloads = 0;
        ASSERT_TRUE(registry.RegisterPrototype(&s_spritePrototype, "sprite"));
        ASSERT_TRUE(registry.RegisterPrototype(&s_buttonPrototype, "button"));
    }
    void TearDown() override
    {
        // The globals are cleared so that no later code reaches members that are destroyed with
        // the fixture.
        g_entityRegistry = nullptr;
        g_settings = nullptr;
    }

    // LoadFromText's result is not checked, so a text that fails to load still goes to DefineType.
    // The anonymous flag is passed on as given.
    const PXEntityRef* Define(const std::string& text, bool anonymous = false)
    {
        PXDefinitionBlock block;
        block.LoadFromText(text.data(), text.size());
        return registry.DefineType(block, anonymous);
    }
    TestType* Find(const std::string& className, const std::string& typeName)
    {
        return static_cast<TestType*>(registry.FindType(className, typeName));
    }
    std::string LogText() const { return dir.Read("log.txt"); }

    // Members are built in declaration order, so dir exists before settings is given its folder.
    TempDir dir;
    FakeSettingsManager settings{dir.Folder()};
    PXEntityRegistry registry;
};

TEST_F(EntityRegistryTest, DefinesNamedTypeUnderClassAndName)
{
    const PXEntityRef* ref = Define("class = sprite\ntype = MainMenuBG\nValue 12");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->className, "sprite");
    EXPECT_EQ(ref->typeName, "MainMenuBG");
    TestType* type = Find("sprite", "MainMenuBG");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(&type->GetRef(), ref);
    EXPECT_EQ(type->value, 12);
    EXPECT_FALSE(type->IsLoaded());
    EXPECT_EQ(registry.GetTypeCount(), 1u);
    // Both parts of the key are case-sensitive, and names are unique per class only.
    EXPECT_EQ(Find("sprite", "mainmenubg"), nullptr);
    EXPECT_EQ(Find("button", "MainMenuBG"), nullptr);
    // The same type name under another class is a separate key, so this definition succeeds and
    // logs nothing.
    EXPECT_NE(Define("class = button\ntype = MainMenuBG"), nullptr);
    EXPECT_EQ(LogText(), "");
}

TEST_F(EntityRegistryTest, RegisteringAClassTwiceOrNoPrototypeFails)
{
    // "sprite" is already taken by the sprite prototype, so a second prototype cannot claim it. A
    // null prototype is refused. "Sprite" differs only in case, so it counts as a new class name.
    EXPECT_FALSE(registry.RegisterPrototype(&s_buttonPrototype, "sprite"));
    EXPECT_FALSE(registry.RegisterPrototype(nullptr, "text"));
    EXPECT_TRUE(registry.RegisterPrototype(&s_spritePrototype, "Sprite"));
}

TEST_F(EntityRegistryTest, RegisteringAListGoesOnPastARefusedEntry)
{
    // A list registration returns false if any entry is refused, yet it still registers the
    // others. In the list below, "second" and "fourth" become taken, while the null entry and the
    // repeated "first" are refused.
    EXPECT_TRUE(registry.RegisterPrototypes({{&s_spritePrototype, "first"}}));
    EXPECT_FALSE(registry.RegisterPrototypes({{&s_spritePrototype, "second"},
                                              {nullptr, "third"},
                                              {&s_buttonPrototype, "first"},
                                              {&s_buttonPrototype, "fourth"}}));
    // Registered names are refused again, the refused ones are still free.
    EXPECT_FALSE(registry.RegisterPrototype(&s_spritePrototype, "second"));
    EXPECT_FALSE(registry.RegisterPrototype(&s_spritePrototype, "fourth"));
    EXPECT_TRUE(registry.RegisterPrototype(&s_spritePrototype, "third"));
    // The first registration of a name stays.
    EXPECT_NE(Define("class = first\ntype = A"), nullptr);
    // "first" keeps the sprite prototype, so its types answer to GuiElement and not to Button.
    EXPECT_TRUE(Find("first", "A")->IsA(PXKind::GuiElement));
    EXPECT_FALSE(Find("first", "A")->IsA(PXKind::Button));
}

TEST_F(EntityRegistryTest, UnknownClassIsLoggedAndDefinesNothing)
{
    // Class lookup is case-sensitive. A definition with no class key logs an empty class name,
    // giving the line " - unknown class.".
    EXPECT_EQ(Define("class = Sprite\ntype = A"), nullptr);
    EXPECT_EQ(Define("type = NoClass"), nullptr);
    EXPECT_EQ(LogText(), "Sprite - unknown class.\n - unknown class.\n");
    EXPECT_EQ(Find("Sprite", "A"), nullptr);
    EXPECT_EQ(registry.GetTypeCount(), 0u);
}

TEST_F(EntityRegistryTest, DuplicateIsLoggedOnceAndFirstDefinitionStays)
{
    // These definitions separate key and value with a space instead of "=", and both forms are
    // read.
    ASSERT_NE(Define("class sprite\ntype Logo\nValue 1"), nullptr);
    EXPECT_EQ(Define("class sprite\ntype Logo\nValue 2"), nullptr);
    // A duplicate is logged as "class|type" and is refused without replacing the first type.
    EXPECT_EQ(LogText(), "sprite|Logo - already defined.\n");
    EXPECT_EQ(Find("sprite", "Logo")->value, 1);
    EXPECT_EQ(registry.GetTypeCount(), 1u);
}

TEST_F(EntityRegistryTest, InlineDefinitionsAreNumberedByTypeCount)
{
    // Inline names come from the type count. After A and B the count is 2, and PlayButton is not
    // yet counted while its constructor reads ChildEnt, so its child becomes Anon2. After this the
    // count is 4.
    ASSERT_NE(Define("class sprite\ntype A"), nullptr);
    ASSERT_NE(Define("class sprite\ntype B"), nullptr);
    const PXEntityRef* outer = Define("class = button\n"
                                      "type = PlayButton\n"
                                      "# the main image is defined in place\n"
                                      "ChildEnt = @\n"
                                      "{\n"
                                      "class = sprite\n"
                                      "Value = 7\n"
                                      "}\n"
                                      "Value = 3\n");
    ASSERT_NE(outer, nullptr);
    TestType* button = Find("button", "PlayButton");
    EXPECT_EQ(button->value, 3) << "the inline Value line is hidden from the outer definition";
    ASSERT_TRUE(button->childValid);
    EXPECT_EQ(button->child.className, "sprite");
    EXPECT_EQ(button->child.typeName, "Anon2");
    ASSERT_NE(Find("sprite", "Anon2"), nullptr);
    EXPECT_EQ(Find("sprite", "Anon2")->value, 7);

    // Two inline definitions in a row take consecutive numbers.
    PXDefinitionBlock block;
    // The opening brace may follow "@" with or without a space. With four types already defined,
    // First becomes Anon4 and Second becomes Anon5.
    std::string two = "First @ {\nclass sprite\n}\nSecond @{\nclass sprite\n}";
    block.LoadFromText(two.data(), two.size());
    PXEntityRef first, second;
    ASSERT_TRUE(block.FindKey("First"));
    ASSERT_TRUE(block.ReadEntityRef(&first));
    ASSERT_TRUE(block.FindKey("Second"));
    ASSERT_TRUE(block.ReadEntityRef(&second));
    EXPECT_EQ(first.typeName, "Anon4");
    EXPECT_EQ(second.typeName, "Anon5");
    // Six types: A, B, PlayButton, Anon2, Anon4 and Anon5.
    EXPECT_EQ(registry.GetTypeCount(), 6u);
}

TEST_F(EntityRegistryTest, InlineDefinitionsNestToAnyDepth)
{
    ASSERT_NE(Define("class button\ntype Outer\nValue 1\nChildEnt @\n{\n"
                     "  class button\n  Value 2\n  ChildEnt @ {\n"
                     "    class sprite\n    Value 3\n"
                     "  }\n"
                     "}\n"),
              nullptr);
    TestType* outer = Find("button", "Outer");
    ASSERT_TRUE(outer->childValid);
    TestType* middle = Find(outer->child.className, outer->child.typeName);
    ASSERT_NE(middle, nullptr);
    ASSERT_TRUE(middle->childValid);
    TestType* inner = Find(middle->child.className, middle->child.typeName);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->value, 1);
    EXPECT_EQ(middle->value, 2);
    EXPECT_EQ(inner->value, 3);
    // An anonymous type holds its number while its own inline children are defined.
    EXPECT_EQ(middle->GetRef().typeName, "Anon0");
    EXPECT_EQ(inner->GetRef().typeName, "Anon1");
}

TEST_F(EntityRegistryTest, InlineInsideAnonymousOfSameClassGetsItsOwnName)
{
    // With anonymous set, the outer type is also numbered, and its same-class child must not be
    // given the outer's name.
    const PXEntityRef* ref = Define("class button\nChildEnt @ { class button\nValue 5 }", true);
    ASSERT_NE(ref, nullptr);
    TestType* outer = Find("button", ref->typeName);
    ASSERT_NE(outer, nullptr);
    ASSERT_TRUE(outer->childValid);
    EXPECT_NE(outer->child.typeName, ref->typeName);
    ASSERT_NE(Find("button", outer->child.typeName), nullptr);
    EXPECT_EQ(Find("button", outer->child.typeName)->value, 5);
    EXPECT_EQ(LogText(), "");
}

// One broken inline case: the definition text, the ChildEnt read result expected, and the exact
// log expected.
struct InlineFailure {
    const char* text;
    bool valid;
    const char* log;
};

TEST_F(EntityRegistryTest, BrokenInlineDefinitions)
{
    const InlineFailure cases[] = {
        {"class button\ntype A\nChildEnt @ {\nclass Sprite\n}", true, "Sprite - unknown class.\n"},
        // The value runs to the end of its line, so a class written before "}" keeps the space.
        {"class button\ntype F\nChildEnt @ { class sprite }", true, "sprite  - unknown class.\n"},
        {"class button\ntype B\nChildEnt @ {}", true, " - unknown class.\n"},
        {"class button\ntype C\nChildEnt @ no brace here", false, ""},
        {"class button\ntype D\nChildEnt @ {\nclass sprite\n", false, ""},
        {"class button\ntype E\nChildEnt @ # {\n}", false, ""},
    };
    for (const InlineFailure& c : cases) {
        // The log is removed before each case, so every comparison sees only that case's lines.
        std::filesystem::remove(dir.Path() / "log.txt");
        const PXEntityRef* ref = Define(c.text);
        ASSERT_NE(ref, nullptr) << c.text;
        TestType* type = Find("button", ref->typeName);
        EXPECT_EQ(type->childValid, c.valid) << c.text;
        // In every case the child stays empty. An unknown class logs a line and still reports a
        // valid read, while a missing or unclosed brace reports an invalid read and logs nothing.
        EXPECT_TRUE(type->child.IsEmpty()) << c.text;
        EXPECT_EQ(LogText(), c.log) << c.text;
    }
}

TEST_F(EntityRegistryTest, OverlyDeepNestingStopsWithoutCrashing)
{
    // Each of the 2000 levels opens another inline button. Only the innermost one is a sprite, and
    // all the closing braces come together at the end.
    const int levels = 2000;
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "class button\nValue " + std::to_string(i) + "\nChildEnt @ {\n";
    text += "class sprite\n";
    text += std::string(levels, '}');
    ASSERT_NE(Define(text, true), nullptr);
    // Only the presence of the depth message is checked, not how many times it appears.
    EXPECT_NE(LogText().find(" - nested too deep.\n"), std::string::npos);
    // However deep the text goes, the number of types defined stays within the registry's inline
    // depth limit.
    EXPECT_LE(registry.GetTypeCount(), static_cast<uint32_t>(PXEntityRegistry::MaxInlineDepth));
}

TEST_F(EntityRegistryTest, CreateEntityChecksTheKindCode)
{
    ASSERT_NE(Define("class button\ntype Play"), nullptr);
    PXEntityRef ref{"button", "Play"};
    // Passing PXKind::Unknown creates the entity whatever kind its type has. A named kind must be
    // answered by the type's IsA.
    std::unique_ptr<PXEntityBase> any = registry.CreateEntity(ref, PXKind::Unknown);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->GetType(), registry.FindType("button", "Play"));
    EXPECT_NE(registry.CreateEntity("button", "Play", PXKind::Button), nullptr);
    // A kind mismatch, a missing type and an empty ref all give null, and none of them writes to
    // the log.
    EXPECT_EQ(registry.CreateEntity(ref, PXKind::Scene), nullptr);
    EXPECT_EQ(registry.CreateEntity("button", "Missing", PXKind::Unknown), nullptr);
    EXPECT_EQ(registry.CreateEntity(PXEntityRef{}, PXKind::Unknown), nullptr);
    EXPECT_EQ(LogText(), "");

    // The base Update keeps the shared type loaded.
    EXPECT_TRUE(any->Update(10.0f));
    EXPECT_TRUE(any->GetType()->IsLoaded());
}

TEST_F(EntityRegistryTest, KindCodesPutFirstCharacterInTopByte)
{
    EXPECT_EQ(PXKind::GuiElement, 0x47554945u);
    // PXKindCode packs four characters with the first one in the top byte.
    EXPECT_EQ(PXKindCode("UNKN"), 0x554E4B4Eu);
}

// Only A is loaded, yet g_unloads reaches 2, so clearing also unloads the inline Anon0 type, which
// was never loaded.
TEST_F(EntityRegistryTest, ClearTypesUnloadsAndForgetsEverything)
{
    ASSERT_NE(Define("class sprite\ntype A\nChildEnt @ {\nclass sprite\n}"), nullptr);
    registry.FindType("sprite", "A")->Load(false);
    EXPECT_TRUE(registry.ClearTypes());
    EXPECT_EQ(g_unloads, 2);
    EXPECT_EQ(registry.FindType("sprite", "A"), nullptr);
    EXPECT_EQ(registry.FindType("sprite", "Anon0"), nullptr);
    // The class map is emptied too.
    EXPECT_EQ(Define("class sprite\ntype A"), nullptr);
    // Because the class map is emptied, the prototypes would have to be registered again before
    // any type can be defined.
    EXPECT_EQ(LogText(), "sprite - unknown class.\n");
}

// A PXGame whose overrides do nothing. Only its load counters are read, which LoadDefinitionFiles
// fills in.
class CountingGame : public PXGame {
public:
    int Initialise() override { return 1; }
    void RunFrame(PXEventQueue&, float) override {}
    void ChangeScene(const std::string&, const std::string&, int) override {}
};

TEST_F(EntityRegistryTest, LoadsEveryDefinitionFileInListingOrder)
{
    TempDir data;
    data.Write("a.ent", "class = sprite\ntype = Logo\nValue = 1\n");
    data.Write("b.ent", "class = sprite\ntype = Logo\nValue = 2\n");
    data.Write("c.ent", "class = Sprite\ntype = Other\n");
    data.Write("empty.ent", "");
    data.Write("menus/d.ent",
               "class = button\r\ntype = Play\r\nChildEnt = @\r\n{\r\nclass = sprite\r\n}\r\n");
    data.Write("notes.txt", "class = sprite\ntype = Notes\n");

    PXFileSystem files;
    ASSERT_EQ(files.AddManager(MakeHostFileManager(), data.Folder()), 1);
    CountingGame game;
    // The file system and game globals are set only around the load, so no other test sees them.
    g_fileSystem = &files;
    g_game = &game;
    EXPECT_TRUE(registry.LoadDefinitionFiles());
    g_fileSystem = nullptr;
    g_game = nullptr;

    ASSERT_NE(Find("sprite", "Logo"), nullptr);
    EXPECT_EQ(Find("sprite", "Logo")->value, 1);
    ASSERT_NE(Find("button", "Play"), nullptr);
    EXPECT_EQ(Find("button", "Play")->child.className, "sprite");
    EXPECT_EQ(Find("sprite", "Notes"), nullptr);
    std::string log = LogText();
    EXPECT_NE(log.find("sprite|Logo - already defined.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Sprite - unknown class.\n"), std::string::npos) << log;
    // The size check makes sure there are no log lines beyond the two expected, for example from
    // the empty file or notes.txt.
    EXPECT_EQ(log.size(), std::string("sprite|Logo - already defined.\nSprite - unknown class.\n").size())
        << log;
    // Five files listed; the empty one cannot be read and is not counted as done.
    EXPECT_EQ(game.GetLoadTotal(), 10u);
    EXPECT_EQ(game.GetLoadDone(), 4u);
}

TEST_F(EntityRegistryTest, LoadingWithoutFileSystemDefinesNothing)
{
    // This fixture never sets g_fileSystem, and the load still reports success while defining
    // nothing.
    EXPECT_TRUE(registry.LoadDefinitionFiles());
    EXPECT_EQ(registry.GetTypeCount(), 0u);
}

}  // namespace
