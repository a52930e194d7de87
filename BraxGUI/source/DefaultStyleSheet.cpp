/*
 * Builds the built-in style sheet text from a table of default declarations. It writes one rule
 * for every element ("*") and one for the root ("#_Root"). Both rules list the same attributes in
 * table order, each with the value from its own column. GetDefaultStyleSheet builds the text on
 * its first call and keeps it in a function-local static, so every call returns a pointer into the
 * same string.
 */
#include "DefaultStyleSheet.h"

#include <BraxCore/String.h>

namespace BraxGUI
{
    namespace
    {
        // One row per attribute: its name, then its value in the "*" rule and in the "#_Root"
        // rule.
        struct DefaultDeclaration
        {
            const char* attribute;
            const char* everyElement;   // the class "*"
            const char* rootElement;    // the class "#_Root"
        };

        // "right" and "bottom" are left out on purpose: "*" leaves them
        // undefined, so elements stay anchored to the left and the top.
        const DefaultDeclaration declarations[] = {
            {"width", "100%", "0px"},
            {"height", "auto", "0px"},
            {"min-width", "auto", "auto"},
            {"max-width", "auto", "auto"},
            {"min-height", "auto", "auto"},
            {"max-height", "auto", "auto"},
            {"relative-width-mode", "inner", "inner"},
            {"relative-height-mode", "inner", "inner"},
            {"flex-child-width", "false", "false"},
            {"flex-child-height", "false", "false"},
            {"background-color", "none", "none"},
            {"background-image", "none", "none"},
            {"background-image-color", "#fff", "#fff"},
            {"background-align", "center center", "center center"},
            {"background-repeat", "none", "none"},
            {"border", "none", "none"},
            {"padding", "0px", "0px"},
            {"margin", "0px", "0px"},
            {"font-family", "inherit", "dejavu sans"},
            {"font-size", "inherit", "9pt"},
            {"font-style", "inherit", "none"},
            {"text-color", "inherit", "#000"},
            {"cursor", "arrow", "arrow"},
            {"child-plane", "vertical", "vertical"},
            {"horizontal-align", "left", "left"},
            {"vertical-align", "top", "top"},
            {"visible", "true", "true"},
            {"z-index", "auto", "auto"},
            {"transparent-mouse-input", "false", "false"},
            {"enabled", "true", "true"},
            {"text-cursor-color", "inherit", "#000"},
            {"positioning", "auto", "absolute"},
            {"left", "0px", "0px"},
            {"top", "0px", "0px"},
            {"position-origin", "inner", "inner"},
            {"inner-offset-x", "0px", "0px"},
            {"inner-offset-y", "0px", "0px"},
            {"editable-text", "false", "false"},
            {"opacity", "1", "1"},
            {"compound-opacity", "true", "true"},
            {"enable-shadow", "false", "false"},
            {"shadow-color", "#000", "#000"},
            {"shadow-blur-radius", "4px", "4px"},
            {"shadow-offset-x", "0px", "0px"},
            {"shadow-offset-y", "0px", "0px"},
            {"shadow-extrusion-x", "8px", "8px"},
            {"shadow-extrusion-y", "8px", "8px"},
            {"shadow-opacity", "50%", "50%"},
            {"allow-mouse-drag", "false", "false"},
            {"constrain-mouse-drag-x", "false", "false"},
            {"constrain-mouse-drag-y", "false", "false"},
            {"mouse-drag-clamp-mode-x", "clickpos", "clickpos"},
            {"mouse-drag-clamp-mode-y", "clickpos", "clickpos"},
            {"allow-mouse-resize", "false", "false"},
            {"left-gripper-width", "0px", "0px"},
            {"right-gripper-width", "0px", "0px"},
            {"top-gripper-width", "0px", "0px"},
            {"bottom-gripper-width", "0px", "0px"},
        };

        // Emits the class name and "{", then for each row four spaces, "attribute:value;", and
        // finally "}". No line breaks are written, so the whole rule stays on one line.
        void AppendRule(BraxCore::String& sheet, const char* className, bool root)
        {
            sheet.Append(className);
            sheet.Append("{");
            // Declarations follow the table's order, so both rules list attributes identically.
            for (const DefaultDeclaration& declaration : declarations)
            {
                sheet.Append("    ");
                sheet.Append(declaration.attribute);
                sheet.Append(":");
                // The root flag picks the column. For example, font-size gives "9pt" under
                // "#_Root" and "inherit" under "*"; positioning gives "absolute" and "auto".
                sheet.Append(root ? declaration.rootElement : declaration.everyElement);
                sheet.Append(";");
            }
            sheet.Append("}");
        }

        // Appends "*" before "#_Root" into one string, for example "*{    width:100%;
        // height:auto;...}#_Root{    width:0px;    height:0px;...}".
        BraxCore::String BuildDefaultStyleSheet()
        {
            BraxCore::String sheet;
            AppendRule(sheet, "*", false);
            AppendRule(sheet, "#_Root", true);
            return sheet;
        }
    }

    const char* GetDefaultStyleSheet()
    {
        // A function-local static is initialized once, on the first call, and is never changed
        // afterwards, so later calls skip building.
        static const BraxCore::String sheet = BuildDefaultStyleSheet();
        return sheet.c_str();
    }
}
