/*
 * Holds the card being designed in a hook made on first use; setting installs it, reading gets it
 * back.
 */
#include "ecard/card/designedcard.h"

InstalledHook<DesignedCard*>& DesignedCardHook()
{
    static InstalledHook<DesignedCard*>& hook = MakeHook<DesignedCard*>();
    return hook;
}

void SetDesignedCard(DesignedCard* card)
{
    DesignedCardHook().Install(card);
}

DesignedCard* CurrentDesignedCard()
{
    return DesignedCardHook().Get();
}
