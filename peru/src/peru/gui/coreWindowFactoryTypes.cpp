/*
 * Defines the type names of the window factories as namespace-scope String constants, each
 * "peru.gui." followed by the constant's name in camel case, so CORE_BUTTON_FACTORY holds
 * "peru.gui.CoreButtonFactory".
 */
#include "peru/gui/coreWindowFactoryTypes.h"

namespace peru::gui {

// Each constant is built by a String constructor call during static initialization; unless that
// constructor is evaluated at compile time, initializers in other translation units that read
// these constants may run before they are built.
const String CORE_FRAME_WINDOW_FACTORY("peru.gui.CoreFrameWindowFactory");
const String CORE_MODAL_FRAME_WINDOW_FACTORY("peru.gui.CoreModalFrameWindowFactory");
const String CORE_BUTTON_FACTORY("peru.gui.CoreButtonFactory");
const String CORE_IMAGE_BUTTON_FACTORY("peru.gui.CoreImageButtonFactory");
const String CORE_TEXT_FIELD_FACTORY("peru.gui.CoreTextFieldFactory");
const String CORE_TEXT_AREA_FACTORY("peru.gui.CoreTextAreaFactory");
const String CORE_EDIT_FIELD_FACTORY("peru.gui.CoreEditFieldFactory");
const String CORE_EDIT_AREA_FACTORY("peru.gui.CoreEditAreaFactory");
const String CORE_CANVAS_WINDOW_FACTORY("peru.gui.CoreCanvasWindowFactory");
const String CORE_IMAGE_DISPLAY_FACTORY("peru.gui.CoreImageDisplayFactory");
const String CORE_TABLE_VIEW_FACTORY("peru.gui.CoreTableViewFactory");
const String CORE_CHECK_TABLE_VIEW_FACTORY("peru.gui.CoreCheckTableViewFactory");
const String CORE_CHECK_BOX_FACTORY("peru.gui.CoreCheckBoxFactory");
const String CORE_SCROLL_PANEL_FACTORY("peru.gui.CoreScrollPanelFactory");
const String CORE_SCROLL_CONTENT_PANEL_FACTORY("peru.gui.CoreScrollContentPanelFactory");
const String CORE_SCROLL_TOP_PANEL_FACTORY("peru.gui.CoreScrollTopPanelFactory");
const String CORE_DROP_LIST_FACTORY("peru.gui.CoreDropListFactory");
const String CORE_PROGRESS_BAR_FACTORY("peru.gui.CoreProgressBarFactory");
const String CORE_SLIDER_BAR_FACTORY("peru.gui.CoreSliderBarFactory");
// These three names, unlike the rest, carry no Core prefix.
const String FILE_DIALOG_FACTORY("peru.gui.FileDialogFactory");
const String FOLDER_DIALOG_FACTORY("peru.gui.FolderDialogFactory");
const String MESSAGE_BOX_FACTORY("peru.gui.MessageBoxFactory");
const String CORE_DATE_TIME_PICKER_FACTORY("peru.gui.CoreDateTimePickerFactory");
const String CORE_SELECT_FIELD_FACTORY("peru.gui.CoreSelectFieldFactory");
const String CORE_TAB_VIEW_FACTORY("peru.gui.CoreTabViewFactory");
// Code that spells out one of these literals instead of using the constant will stop agreeing with
// it if the constant's text changes.
const String CORE_MENU_ITEM_FACTORY("peru.gui.CoreMenuItemFactory");
const String CORE_MENU_SEPARATOR_FACTORY("peru.gui.CoreMenuSeparatorFactory");
const String CORE_SUB_MENU_FACTORY("peru.gui.CoreSubMenuFactory");
const String CORE_POPUP_MENU_FACTORY("peru.gui.CorePopupMenuFactory");
const String CORE_WINDOW_MENU_FACTORY("peru.gui.CoreWindowMenuFactory");

}  // namespace peru::gui
