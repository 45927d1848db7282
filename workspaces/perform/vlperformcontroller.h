#pragma once

#include "app/vlviewcontroller.h"

// The Perform workspace: the entries of the meetings, the smart lists and filters, and the
// minutes. A stand-in so far: it shows nothing.
class VLPerformController : public VLViewController
{
    Q_OBJECT

public:
    using VLViewController::VLViewController;
};
