/*
 * Connects the formula editor window to the rest of the program. It registers the editor as a
 * modeless window and installs callbacks that forward to the open editor; each returns an empty
 * value or does nothing when no editor is found. It also installs the procedure that reads the
 * editor's controls into the program's current formula.
 */
#include "FormulaWindows.h"

#include "FormulaEditor.h"

#include "AppState.h"
#include "CurrentFormula.h"
#include "FormulaEditorValues.h"
#include "SeasonData.h"
#include "Steps.h"
#include "VbError.h"
#include "WindowNames.h"
#include "Windows.h"

namespace vexal {

void InstallFormulaReader()
{
    SetReadFormulaProcedure([] {
        FormulaControls controls;
        // A control that cannot be read leaves its slot as it is.
        SkipStep([&] { controls = EditorControls(); });
        // The week index always comes from the season's list position, replacing whatever the
        // editor's controls gave.
        controls.weekIndex = Season().WeekListIndex;
        ReadFormulaFrom(controls, App().CurrentFormula);
    });
}

void RegisterFormulaWindows()
{
    RegisterWindow(WindowName::FormulaEditor, WindowKind::Modeless,
                   [](QWidget* owner) -> QWidget* { return new FormulaEditor(owner); });
    FormulaEditorProcedures editor;
    editor.controls = [] {
        FormulaEditor* e = FormulaEditor::Get();
        return e ? e->Controls() : FormulaControls{};
    };
    // An empty optional, rather than an empty name, tells callers that no editor was found.
    editor.formulaName = []() -> std::optional<std::string> {
        if (FormulaEditor* e = FormulaEditor::Get())
            return e->FormulaName();
        return std::nullopt;
    };
    editor.formulaFiles = [] {
        FormulaEditor* e = FormulaEditor::Get();
        return e ? e->FormulaFiles() : std::vector<std::string>{};
    };
    editor.refreshFileList = [] {
        if (FormulaEditor* e = FormulaEditor::Get())
            e->ListFilesAgain();
    };
    editor.addFormulaName = [](const std::string& name) {
        if (FormulaEditor* e = FormulaEditor::Instance())
            e->AddFormulaName(name);
    };
    InstallFormulaEditor(std::move(editor));
    InstallFormulaReader();
}

} // namespace vexal
