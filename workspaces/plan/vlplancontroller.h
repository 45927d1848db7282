#pragma once

#include "app/vlviewcontroller.h"

// The Plan workspace: meetings and templates with their details, and their invitations. A
// stand-in so far: it shows nothing.
class VLPlanController : public VLViewController
{
    Q_OBJECT

public:
    using VLViewController::VLViewController;
};
