#pragma once

#include "app/vlviewcontroller.h"

// The Archive workspace: archived meetings and their entries. A stand-in so far: it shows
// nothing.
class VLArchiveController : public VLViewController
{
    Q_OBJECT

public:
    using VLViewController::VLViewController;
};
