#pragma once
// The null form of a typed string class: an empty string of that class that
// answers isNull with true.

namespace peru {

template <class Unit, class S>
class TNullString : public S {
public:
    TNullString() : S(emptyText()) {}
    bool isNull() const override { return true; }

private:
    static const Unit* emptyText() {
        static const Unit empty[4] = {};  // room for the widest terminator
        return empty;
    }
};

} // namespace peru
