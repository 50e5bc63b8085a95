#pragma once
// The type names under which the window system keeps its core-window
// factories, one process-wide constant per name, with the factory interface
// each stands for (the factories belong to the platform's controls).

#include "peru/String.h"

namespace peru::gui {

extern const String CORE_FRAME_WINDOW_FACTORY;           // ICoreFrameWindowFactory
extern const String CORE_MODAL_FRAME_WINDOW_FACTORY;     // ICoreModalFrameWindowFactory
extern const String CORE_BUTTON_FACTORY;                 // ICoreButtonFactory
extern const String CORE_IMAGE_BUTTON_FACTORY;           // ICoreImageButtonFactory
extern const String CORE_TEXT_FIELD_FACTORY;             // ICoreTextFieldFactory
extern const String CORE_TEXT_AREA_FACTORY;              // ICoreTextAreaFactory
extern const String CORE_EDIT_FIELD_FACTORY;             // ICoreEditFieldFactory
extern const String CORE_EDIT_AREA_FACTORY;              // ICoreEditAreaFactory
extern const String CORE_CANVAS_WINDOW_FACTORY;          // ICoreCanvasWindowFactory
extern const String CORE_IMAGE_DISPLAY_FACTORY;          // ICoreImageDisplayFactory
extern const String CORE_TABLE_VIEW_FACTORY;             // ICoreTableViewFactory
extern const String CORE_CHECK_TABLE_VIEW_FACTORY;       // ICoreCheckTableViewFactory
extern const String CORE_CHECK_BOX_FACTORY;              // ICoreCheckBoxFactory
extern const String CORE_SCROLL_PANEL_FACTORY;           // ICoreScrollPanelFactory
extern const String CORE_SCROLL_CONTENT_PANEL_FACTORY;   // ICoreScrollContentPanelFactory
extern const String CORE_SCROLL_TOP_PANEL_FACTORY;       // ICoreScrollTopPanelFactory
extern const String CORE_DROP_LIST_FACTORY;              // ICoreDropListFactory
extern const String CORE_PROGRESS_BAR_FACTORY;           // ICoreProgressBarFactory
extern const String CORE_SLIDER_BAR_FACTORY;             // ICoreSliderBarFactory
extern const String FILE_DIALOG_FACTORY;                 // IFileDialogFactory
extern const String FOLDER_DIALOG_FACTORY;               // IFolderDialogFactory
extern const String MESSAGE_BOX_FACTORY;                 // IMessageBoxFactory
extern const String CORE_DATE_TIME_PICKER_FACTORY;       // ICoreDateTimePickerFactory
extern const String CORE_SELECT_FIELD_FACTORY;           // ICoreSelectFieldFactory
extern const String CORE_TAB_VIEW_FACTORY;               // ICoreTabViewFactory
extern const String CORE_MENU_ITEM_FACTORY;              // ICoreMenuItemFactory
extern const String CORE_MENU_SEPARATOR_FACTORY;         // ICoreMenuSeparatorFactory
extern const String CORE_SUB_MENU_FACTORY;               // ICoreSubMenuFactory
extern const String CORE_POPUP_MENU_FACTORY;             // ICorePopupMenuFactory
extern const String CORE_WINDOW_MENU_FACTORY;            // ICoreWindowMenuFactory

}  // namespace peru::gui
