#pragma once
// What the controller needs of the editor it opened: a resize when the program or the user changes
// the editor's scale or base size. The editor reports its closing with Controller::editorDetached.
namespace jsfx::vst3 {

class EditorLink {
public:
    virtual void resizeEditor(int width, int height) = 0;

protected:
    ~EditorLink() = default;
};

}  // namespace jsfx::vst3
