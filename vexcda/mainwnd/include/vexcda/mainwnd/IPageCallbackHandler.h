#pragma once
// What a task hangs on a page of the main dialog: the main-window issue
// gives it its notifications; here it is only owned by whoever made it and
// looked up by page index.

class IPageCallbackHandler {
public:
    virtual ~IPageCallbackHandler() = default;
};
