// The dialog scene: creating the hosted scene, placing and drawing its elements, and
// passing the input on to it.
#include "engine/gui/PXEntityDialogScene.h"

#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXDefinitionRead.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/gui/PXEntity2DScene.h"

// Adds only the SceneEnt reference to the dialog box settings; a null block leaves it empty.
PXEntityDialogSceneType::PXEntityDialogSceneType(const PXDefinitionBlock* block) : PXEntityDialogBoxType(block)
{
    if (block != nullptr) {
        ReadRef(block, "SceneEnt", &m_sceneRef);
    }
}

std::unique_ptr<PXEntityBase> PXEntityDialogSceneType::CreateEntity()
{
    return std::make_unique<PXEntityDialogScene>(this);
}

bool PXEntityDialogSceneType::IsA(uint32_t kind) const
{
    return kind == PXKind::DialogScene || PXEntityDialogBoxType::IsA(kind);
}

PXEntityDialogScene::PXEntityDialogScene(PXEntityBaseType* type) : PXEntityDialogBox(type) {}

PXEntityDialogScene::~PXEntityDialogScene() = default;

// Builds the hosted scene at most once until it is unloaded; passing true drops the current scene
// first. m_contentLoaded is set even when creation fails, so a failed reference is not tried again
// until UnloadScene.
void PXEntityDialogScene::LoadScene(bool reload)
{
    if (reload) {
        UnloadScene();
    }
    if (m_contentLoaded) {
        return;
    }
    const PXEntityRef& ref = SceneDialogType()->GetSceneRef();
    if (m_scene == nullptr) {
        m_scene = CreateEntityAs<PXEntity2DScene>(g_entityRegistry, ref, PXKind::Scene);
        if (m_scene != nullptr) {
            // The host link is how the inner scene reaches this dialog, for example to close it.
            m_scene->SetHostDialog(this);
        }
    }
    m_contentLoaded = true;
}

void PXEntityDialogScene::UnloadScene()
{
    // Destroying the scene here means the next LoadScene builds a fresh one.
    m_scene.reset();
    m_contentLoaded = false;
}

// Loads on demand, so input that arrives before the first Update still finds a scene.
PXEntity2DScene* PXEntityDialogScene::GetInnerScene()
{
    LoadScene(false);
    return m_scene.get();
}

// Needs a non-null m_scene, which every caller checks. Element positions are relative to the
// client area: a dialog at (200, 150) with client offset (1, 12) puts an element recorded at (10,
// 20) at (211, 182).
void PXEntityDialogScene::PlaceElements()
{
    const PXPoint c = GetClientOffset();
    for (PXSceneElement& record : m_scene->SceneType()->GetElements()) {
        if (record.entity != nullptr) {
            record.entity->SetPosition({m_x + record.x + c.x, m_y + record.y + c.y});
        }
    }
}

void PXEntityDialogScene::DrawElements(bool topLayer)
{
    for (PXSceneElement& record : m_scene->SceneType()->GetElements()) {
        // Elements with priority at or above TopLayerPriority belong to the top pass; all others
        // belong to the lower pass.
        const bool top = record.priority >= PXEntity2DSceneType::TopLayerPriority;
        if (record.entity != nullptr && top == topLayer && record.entity->IsVisible()) {
            record.entity->Draw();
        }
    }
}

bool PXEntityDialogScene::Update(float elapsedMs)
{
    // The dialog box updates first, then the scene, once its type is loaded and its elements are
    // placed.
    PXEntityDialogBox::Update(elapsedMs);
    LoadScene(false);
    if (m_scene != nullptr) {
        // The scene type is loaded before PlaceElements reads its element records.
        m_scene->SceneType()->Load(false);
        PlaceElements();
        m_scene->SetHostDialog(this);
        m_scene->Update(elapsedMs);
    }
    return true;
}

bool PXEntityDialogScene::Draw()
{
    // The dialog box draws first, so the scene's content lands on top of it.
    PXEntityDialogBox::Draw();
    LoadScene(false);
    if (m_scene == nullptr) {
        return true;
    }
    m_scene->SceneType()->Load(false);
    PlaceElements();
    // The hosted scene draws none of its elements itself, but a subclass may draw its own
    // content; the elements follow in the scene's layer order.
    m_scene->Draw();
    DrawElements(false);
    m_scene->DrawTop();
    DrawElements(true);
    return true;
}

bool PXEntityDialogScene::DialogMouseUp(const PXPoint* point, int button)
{
    // Each input handler gives the event to the inner scene first and ignores the scene's answer.
    // The result is the dialog box's own.
    if (PXEntity2DScene* scene = GetInnerScene()) {
        scene->OnMouseUp(point, button);
    }
    return PXEntityDialogBox::DialogMouseUp(point, button);
}

bool PXEntityDialogScene::DialogMouseAux(const PXPoint* point, int value)
{
    if (PXEntity2DScene* scene = GetInnerScene()) {
        scene->OnMouseAux(point, value);
    }
    return PXEntityDialogBox::DialogMouseAux(point, value);
}

bool PXEntityDialogScene::DialogMouseDown(const PXPoint* point, int button)
{
    if (PXEntity2DScene* scene = GetInnerScene()) {
        scene->OnMouseDown(point, button);
    }
    return PXEntityDialogBox::DialogMouseDown(point, button);
}

bool PXEntityDialogScene::DialogKeyAux(int value)
{
    if (PXEntity2DScene* scene = GetInnerScene()) {
        scene->OnKeyAux(value);
    }
    return PXEntityDialogBox::DialogKeyAux(value);
}

bool PXEntityDialogScene::DialogKeyDown(int key)
{
    if (PXEntity2DScene* scene = GetInnerScene()) {
        scene->OnKeyDown(key);
    }
    return PXEntityDialogBox::DialogKeyDown(key);
}

bool PXEntityDialogScene::DialogKeyUp(int key)
{
    if (PXEntity2DScene* scene = GetInnerScene()) {
        scene->OnKeyUp(key);
    }
    return PXEntityDialogBox::DialogKeyUp(key);
}

bool PXEntityDialogScene::DialogPadDown(int button)
{
    PXEntity2DScene* scene = GetInnerScene();
    // The scene gets the button before the dialog box. Both always run, and the result is true
    // when either one used the button.
    const bool taken = scene != nullptr && scene->OnPadDown(button);
    // The inner scene's focus has the buttons; the dialog's own group is empty.
    return PXEntityDialogBox::DialogPadDown(button) || taken;
}
