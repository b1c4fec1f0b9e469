// The play scene's type: its definition keys, asset table and the score font.
#include "game/SFEntityMainGameSceneType.h"

#include <algorithm>
#include <numeric>
#include <iterator>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/gui/PXEntity2DGUIFont.h"
#include "engine/resources/PXResourceCache.h"

// Builds the play scene's type from a definition block: record slots in SFGameRecord order, the
// score font's entity reference and three texts. Load acquires the image lists, the info strip
// image and the sounds through g_resources, and creates the score font, but only while the type is
// not loaded. Unload releases all of these before the base type unloads, and the destructor runs
// it. The getters look up colours, records and sounds in the held tables and give null outside
// their range. The prototype creates each type with its own services pointer.
SFEntityMainGameScenePrototype g_gameScenePrototype;

namespace {

// Key prefixes of the records, in SFGameRecord order.
constexpr const char* RecordPrefixes[] = {"Score", "Level", "Status1",   "Status2",
                                          "Pause", "Sound", "Fullscreen"};

// A path, and the flags that are passed unchanged to AcquireImageList.
struct ImageListAsset {
    const char* path;
    uint32_t flags;
};

// In SFGameImages order; the info strip is acquired between gray and the backgrounds.
constexpr ImageListAsset ImageListAssets[] = {
    {"Shardfall/Images/Tri_Blue.img", 0},   {"Shardfall/Images/Tri_Green.img", 0},
    {"Shardfall/Images/Tri_Orange.img", 0}, {"Shardfall/Images/Tri_Purple.img", 0},
    {"Shardfall/Images/Tri_Red.img", 0},    {"Shardfall/Images/Tri_Yellow.img", 0},
    {"Shardfall/Images/Tri_Gray.img", 0},   {"Shardfall/Images/backgrounds.img", 0},
    {"Shardfall/Images/banners.img", 0},    {"Shardfall/Images/explo.img", 1},
    {"Shardfall/Images/shimmer.img", 1},    {"Shardfall/Images/shimmerflipped.img", 1},
};
// The info strip is placed right after the gray triangles, both in the path list and in the order
// of acquisition.
constexpr size_t InfoStripAfter = static_cast<size_t>(SFGameImages::TriGray);
constexpr const char* InfoStripPath = "Shardfall/Images/InfoStrip.bmp";

// In the order they are acquired.
constexpr const char* SoundPaths[] = {
    "Shardfall/Sounds/Impact.wav",
    "Shardfall/Sounds/Move.wav",
    "Shardfall/Sounds/Switch.wav",
    "Shardfall/Sounds/specialcomplete.wav",
    "Shardfall/Sounds/MetalDing_Vibrato.wav",
    "Shardfall/Sounds/MetalDing_Vibrato_Up.wav",
    "Shardfall/Sounds/MetalDing_Vibrato_Down.wav",
};

}  // namespace

namespace {

// A text key's value, when the block gives one.
void ReadText(const PXDefinitionBlock& block, const char* key, std::string& text)
{
    // ReadString takes no key and reads the one FindKey just found, so the two calls must stay
    // together; a missing key leaves text unchanged.
    if (block.FindKey(key)) {
        block.ReadString(&text);
    }
}

}  // namespace

SFEntityMainGameSceneType::SFEntityMainGameSceneType(const PXDefinitionBlock* block, SFGameServices* services)
    : PXEntity2DSceneType(block), m_services(services)
{
    // Every index starts at -1 and stays there when no block is given.
    m_recordIndex.fill(-1);
    if (block == nullptr) {
        return;
    }
    // Slots are added in SFGameRecord order, so m_recordIndex[r] belongs to record r.
    for (size_t i = 0; i < RecordCount; ++i) {
        m_recordIndex[i] = AddSlot(RecordPrefixes[i], *block);
    }
    // Without this key, m_scoreFontRef keeps its default value.
    if (block->FindKey("TempScoreFontEnt")) {
        block->ReadEntityRef(&m_scoreFontRef);
    }
    ReadText(*block, "PausedText", m_pausedText);
    ReadText(*block, "QuitQuestion", m_quitQuestion);
    ReadText(*block, "GameOverText", m_gameOverText);
}

SFEntityMainGameSceneType::~SFEntityMainGameSceneType()
{
    // Releases the assets and the font while the base type can still unload.
    Unload();
}

// Lists paths in acquisition order: the image lists with the strip after gray, then every sound.
std::vector<std::string> SFEntityMainGameSceneType::AssetPaths()
{
    std::vector<std::string> paths;
    for (size_t i = 0; i < ImageListCount; ++i) {
        paths.push_back(ImageListAssets[i].path);
        if (i == InfoStripAfter) {
            paths.push_back(InfoStripPath);
        }
    }
    paths.insert(paths.end(), std::begin(SoundPaths), std::end(SoundPaths));
    return paths;
}

bool SFEntityMainGameSceneType::Load(bool reload)
{
    // A reload drops everything first, so the code below acquires it all again.
    if (reload) {
        Unload();
    }
    // The font is only created when it is null, and Unload resets it, so a reload makes a new one.
    if (!m_loaded) {
        AcquireAssets();
        if (m_scoreFont == nullptr) {
            CreateScoreFont();
        }
    }
    // Passes false because any reload has already been done above.
    return PXEntity2DSceneType::Load(false);
}

bool SFEntityMainGameSceneType::Unload()
{
    ReleaseAssets();
    // The font goes with the other owned entities, while its own type is still loaded.
    m_scoreFont.reset();
    return PXEntity2DSceneType::Unload();
}

bool SFEntityMainGameSceneType::IsA(uint32_t kind) const
{
    return kind == PXKind::GameScene || PXEntity2DSceneType::IsA(kind);
}

void SFEntityMainGameSceneType::AcquireAssets()
{
    // Without a resource cache nothing is acquired, and every table stays null.
    if (g_resources == nullptr) {
        return;
    }
    for (size_t i = 0; i < ImageListCount; ++i) {
        // Only empty entries are acquired, so repeated calls do not acquire an asset twice.
        if (m_imageLists[i] == nullptr) {
            m_imageLists[i] =
                g_resources->AcquireImageList(ImageListAssets[i].path, ImageListAssets[i].flags);
        }
        if (i == InfoStripAfter && m_infoStrip == nullptr) {
            m_infoStrip = g_resources->AcquireImage(InfoStripPath, 0);
        }
    }
    for (size_t i = 0; i < SoundCount; ++i) {
        if (m_sounds[i] == nullptr) {
            m_sounds[i] = g_resources->AcquireSound(SoundPaths[i]);
        }
    }
}

void SFEntityMainGameSceneType::ReleaseAssets()
{
    if (g_resources != nullptr) {
        for (PXImageListEntry* list : m_imageLists) {
            g_resources->ReleaseImageList(list);
        }
        g_resources->ReleaseImage(m_infoStrip);
        for (PXSoundEntry* sound : m_sounds) {
            g_resources->ReleaseSound(sound);
        }
    }
    // Clearing the tables lets the next AcquireAssets fill every entry again.
    m_imageLists.fill(nullptr);
    m_infoStrip = nullptr;
    m_sounds.fill(nullptr);
}

void SFEntityMainGameSceneType::CreateScoreFont()
{
    std::unique_ptr<PXEntity2DGUIFont> font =
        CreateEntityAs<PXEntity2DGUIFont>(g_entityRegistry, m_scoreFontRef, PXKind::Font);
    // If creation fails, m_scoreFont stays null, and the next Load on an unloaded type tries
    // again.
    if (font == nullptr) {
        return;
    }
    m_scoreFont = std::move(font);
    // The font's own type is loaded here, because the font comes from the registry and not through
    // this type's Load.
    m_scoreFont->GetType()->Load(false);
}

const PXSceneElement* SFEntityMainGameSceneType::GetRecord(SFGameRecord record) const
{
    const size_t r = static_cast<size_t>(record);
    // Any record at or past RecordCount gives null.
    return r < RecordCount ? SlotRecord(m_recordIndex[r]) : nullptr;
}

PXEntity2DGUIElement* SFEntityMainGameSceneType::GetRecordEntity(SFGameRecord record)
{
    const PXSceneElement* found = GetRecord(record);
    return found != nullptr ? found->entity.get() : nullptr;
}

const PXImageListEntry* SFEntityMainGameSceneType::GetTriangles(int colour) const
{
    // Colours 1 to 7 map to entries 0 to 6, so colour 7 gives entry 6, the gray triangles.
    if (colour < 1 || colour > 7) {
        return nullptr;
    }
    return m_imageLists[static_cast<size_t>(colour - 1)];
}

PXSoundEntry* SFEntityMainGameSceneType::GetSound(SFSound sound) const
{
    // Each sound maps to its index in SoundPaths; a value not listed here gives null.
    switch (sound) {
    case SFSound::Impact:
        return m_sounds[0];
    case SFSound::Move:
        return m_sounds[1];
    case SFSound::Switch:
        return m_sounds[2];
    case SFSound::Special:
        return m_sounds[3];
    case SFSound::Ding:
        return m_sounds[4];
    case SFSound::DingRising:
        return m_sounds[5];
    case SFSound::DingFalling:
        return m_sounds[6];
    }
    return nullptr;
}

std::unique_ptr<PXEntityBaseType>
SFEntityMainGameScenePrototype::CreateType(const PXDefinitionBlock* block) const
{
    // Every type gets the prototype's m_services pointer.
    return std::make_unique<SFEntityMainGameSceneType>(block, m_services);
}
