#pragma once
// What a full-window list needs of the main panel, which lives above the
// records: hiding it while the list is open and bringing it back, re-selected
// on the records current then. The shell installs its panel at start-up; until
// then (and in tests without a panel) this base class does nothing.
namespace records {

class ListHost {
public:
    virtual ~ListHost() = default;
    virtual void hidePanel() {}  // QZPROCULTAR
    virtual void panelBack() {}  // QZPRVUELVE
};

}  // namespace records
