#pragma once
// The card being designed, as saving, opening and the test run reach it without
// knowing the designer's window: its surface and the card-window choices that only
// the designer's settings page and page strip hold. The electronic designer installs
// itself while it is open; the program state reset takes it away (InstalledHook).
#include "platform/programstate.h"

class CardSurfaceWindow;

// The card-window settings the surface does not carry: the window kind (0 plain,
// 1 picture outline, 2 shape), the shape chosen and the number of pages.
struct CardWindowChoices {
    int windowKind = 0;
    int shapeIndex = 0;
    int pageCount = 1;
};

class DesignedCard {
public:
    virtual ~DesignedCard() = default;
    virtual CardSurfaceWindow* CardSurface() const = 0;
    virtual CardWindowChoices WindowChoices() const = 0;
    // Shows the choices of a card that has just been put on the surface: the
    // settings page, and pages added up to the count.
    virtual void ShowWindowChoices(const CardWindowChoices& choices) = 0;
};

void SetDesignedCard(DesignedCard* card);
InstalledHook<DesignedCard*>& DesignedCardHook();
DesignedCard* CurrentDesignedCard();
