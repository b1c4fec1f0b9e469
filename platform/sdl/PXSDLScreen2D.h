// The screen on an SDL window: the 640 x 480 16-bit frame buffer lives in ordinary
// memory. On SDL's software renderer Present converts the dirty rectangles straight into
// the window's surface and shows just those: enlarged by a whole factor where the view is
// that, otherwise through PXScaleFilter (sharp or smooth), each rectangle grown by the
// filter's reach. Where the window surface cannot be had, it copies them into the picture on show and converts them to 32-bit pixels in
// a streaming texture, enlarged there by the scaling mode's whole factor; one copy then
// shows the texture in the window's 4:3 view (smoothly stretched when the view is not
// exactly its size) with black bars around it. On a graphics card the dirty rectangles go
// into a frame-sized texture as they are (16-bit where the renderer takes a 5-5-5 format,
// converted to 32-bit otherwise) and the card enlarges it: "sharp" through a render target
// of the whole factor (nearest) stretched linearly to the view, the rest straight to the
// view. Mouse positions are mapped back to frame pixels through the same layout.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/PXScaleFilter.h"
#include "engine/graphics/PXWindowScreen2D.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_Surface;
struct SDL_Rect;

class PXSDLScreen2D : public PXWindowScreen2D {
public:
    explicit PXSDLScreen2D(PXGame* owner);
    ~PXSDLScreen2D() override;

    // Create opens the window (a desktop-sized borderless one in full-screen mode) and the
    // frame buffer; a second Create replaces both and frees every image.
    uint32_t Minimize(bool minimise) override;
    uint32_t SetHighPriority(bool high) override;
    uint32_t SetCursorVisible(bool visible) override;
    // Cursor positions are frame pixels, whatever the window's size.
    uint32_t SetCursorPosition(const PXPoint& point) override;
    uint32_t GetCursorPosition(PXPoint* point) override;
    // Switches the open window between full screen and windowed in place: the frame
    // buffer and the images stay.
    bool ToggleFullScreen() override;
    // Kept, so that a window opened again by a later Create shows it too.
    uint32_t SetIcon(const PXBitmapDesc& icon) override;

    SDL_Window* GetWindow() const { return m_window; }
    // How the frame is laid out in the window's pixels as things stand.
    PXScaleLayout CurrentLayout() const;
    // A window position (as SDL reports the mouse) as a frame position.
    PXPoint WindowToFrame(int32_t x, int32_t y) const;
    // Whether the last Present converted straight into the window's surface (no texture).
    bool ShowsOnWindowSurface() const { return m_direct; }
    // Whether the renderer enlarges the frame texture (a renderer other than SDL's software one).
    bool EnlargesOnRenderer() const { return m_card; }
    // The pixel format of the frame texture the renderer enlarges (0 while there is none).
    uint32_t FrameTextureFormat() const { return m_frameFormat; }
    // Called with the renderer once a picture is drawn and before it is presented, when the
    // back buffer still holds it (tests read it back there).
    void SetBeforePresent(std::function<void(SDL_Renderer*)> call) { m_beforePresent = std::move(call); }
    // From the next Create on, chooses the frame texture's format among `formats` instead of
    // those the renderer lists (tests: a renderer that takes 5-5-5 pixels, which SDL then
    // converts on its side where the renderer does not); empty: the renderer's own.
    void AssumeTextureFormats(std::vector<uint32_t> formats) { m_assumedFormats = std::move(formats); }
    // Whether an OpenGL rasterised on the processor may be used (SF_ALLOW_SOFTWARE_GL=1, for
    // tests of the card's path on machines without one): it is refused otherwise.
    static bool SoftwareGLAllowed();
    // The 5-5-5 format among a renderer's texture formats, RGB555 before ARGB1555;
    // RGB888 (converted on the processor) when it lists neither.
    static uint32_t ChooseFrameFormat(const uint32_t* formats, uint32_t count);

protected:
    bool OpenWindow(PXScreenDesc* desc) override;
    bool CreateFrameBuffer(uint32_t width, uint32_t height, uint32_t bytesPerPixel) override;
    void CloseWindow() override;
    // A window, a renderer, a frame buffer and a texture for the window's current layout.
    bool ReadyToPresent() override;
    void ShowDirtyRectangles() override;

private:
    bool OpenWindowAndRenderer(bool fullScreen);
    // The steps of OpenWindowAndRenderer. A renderer on the graphics card where there is
    // one (and OpenGL is not emulated), else SDL's software renderer.
    bool MakeWindow(bool fullScreen);
    bool MakeRenderer();
    // Whether the renderer is the software one, the frame texture's format and the largest
    // whole factor its textures take.
    void ReadRendererLimits();
    // Chooses between the window surface and the texture for the window's current layout,
    // and makes the texture anew when the layout changed; false when none can be made.
    bool FollowLayout();
    // The window's surface when the picture can go straight into it: the software
    // renderer (which draws into that same surface) and 32-bit pixels the conversion
    // writes. nullptr otherwise.
    SDL_Surface* DirectSurface(const PXScaleLayout& layout) const;
    bool MakeTexture(const PXScaleLayout& layout);
    // Copies the frame into the picture on show when presents went past it.
    void RefreshShown();
    void UploadRect(const PXRect& rect);
    void UploadDirtyRectangles();
    void DrawBars();
    void DrawPicture();
    // The graphics card's path: the frame texture, the render target of the whole factor
    // where "sharp" needs one, and the frame's dirty rectangles uploaded into the texture.
    bool FollowCardLayout();
    bool MakeFrameTexture();
    bool MakeTarget(const PXScaleLayout& layout);
    void UploadFrameRect(const PXRect& rect);
    void UploadFrameDirtyRectangles();
    void CopyFrameToView(const SDL_Rect& view);
    void DestroyTextures();
    void ShowOnSurface(SDL_Surface* surface);
    // Rewrites mouse positions of this window's events as frame positions, and notes a
    // renderer that lost its textures.
    static int MapMouseEvent(void* screen, SDL_Event* event);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    // The largest whole factor a texture can take.
    int32_t m_maxFactor = 1;
    SDL_Surface* m_icon = nullptr;
    // The picture on show, 5-5-5 like the frame: a new texture is filled from it. Kept
    // only while the texture shows the picture (and made when a texture first needs it).
    std::vector<uint8_t> m_shown;
    bool m_shownCurrent = false;
    bool m_softwareRenderer = false;
    // Presents go straight into the window surface.
    bool m_direct = false;
    // The window surface that holds the whole picture (not owned; nullptr: none does yet,
    // so the next present converts the whole frame).
    SDL_Surface* m_directSurface = nullptr;
    // The frame enlarged into the window surface's view.
    PXScaleFilter m_filter;
    // The renderer draws on a graphics card: the frame texture is enlarged there.
    bool m_card = false;
    SDL_Texture* m_frameTexture = nullptr;
    uint32_t m_frameFormat = 0;
    std::vector<uint32_t> m_assumedFormats;
    // The frame enlarged by the whole factor, stretched from there to the view; nullptr
    // where the frame goes to the view in one copy.
    SDL_Texture* m_target = nullptr;
    // The renderer's device was reset: every texture is made anew before the next picture.
    bool m_texturesLost = false;
    std::function<void(SDL_Renderer*)> m_beforePresent;
};
