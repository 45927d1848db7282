#pragma once

#include "app/vlviewcontroller.h"

// The Initiate workspace: the project's properties, its participants and groups, its meeting
// types. A stand-in so far: it shows nothing and can always be left.
class VLPrefsController : public VLViewController
{
    Q_OBJECT

public:
    using VLViewController::VLViewController;
};
