#pragma once

#include "controls/kxpopover.h"

// A popover that only its owner closes, through close().
class VLPopover : public KXPopover
{
    Q_OBJECT

public:
    using KXPopover::KXPopover;
    void performClose() override {}
};
