// The game data read at start, on a second thread while the window opens: the archives
// joined to the file system, the window icon, every type defined in a new registry (published
// as g_entityRegistry as soon as it exists), the pictures of the first scene decoded ahead,
// and the high scores.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/graphics/PXBitmap.h"

class PXEntityRegistry;
class PXFileSystem;
class PXStringTable;

class SFGameDataLoader {
public:
    // The scene the game opens on, whose pictures are read ahead.
    static constexpr const char* FirstSceneClass = "SFMainMenuScene";
    static constexpr const char* FirstSceneType = "mainmenu";

    // The game's string table in its data.
    static constexpr const char* StringsFileName = "Shardfall/Text/Strings.txt";

    // `registerClasses` registers every class prototype in the new registry; `strings` (not
    // owned) receives the string table, whose texts the definitions name.
    SFGameDataLoader(std::function<void(PXEntityRegistry&)> registerClasses, PXStringTable& strings);
    ~SFGameDataLoader();
    SFGameDataLoader(const SFGameDataLoader&) = delete;
    SFGameDataLoader& operator=(const SFGameDataLoader&) = delete;

    // Loads on a second thread while `alongside` runs on this one (at once on this one where
    // no thread can be started) and returns when both are done. Until then `alongside` may
    // touch only what the loader does not: the screen and the sound, not the file system,
    // the registry, the resource cache's pictures read ahead or the high scores.
    void LoadAlongside(const std::function<void()>& alongside);

    // False when an archive is damaged: nothing was defined, and Error says why in words for
    // the player.
    bool IsIntact() const { return m_intact; }
    const std::string& Error() const { return m_error; }
    // The registry, handed over once (none when the data is damaged).
    std::unique_ptr<PXEntityRegistry> TakeRegistry();
    // Reads the string table from the file system into `strings`; a missing or faulty table
    // is logged (the texts it lacks show as "[key]"). False when there is none.
    static bool ReadStrings(PXFileSystem& files, PXStringTable& strings);
    // The window icon (bitsPerPixel 32 when read).
    const PXBitmapDesc& Icon() const { return m_icon; }

private:
    void Load();
    bool MountArchives();
    bool ReadWindowIcon();
    void ReadFirstPicturesAhead() const;

    std::function<void(PXEntityRegistry&)> m_registerClasses;
    PXStringTable& m_strings;
    std::unique_ptr<PXEntityRegistry> m_registry;
    PXBitmapDesc m_icon;
    bool m_intact = true;
    std::string m_error;
};
