#pragma once

#include "tests/support/fakecommand.h"

// A stand-in for xdg-email that exits with the code in VELMORA_FAKE_XDG_EMAIL_EXIT.
class FakeXdgEmail : public FakeCommand
{
public:
    FakeXdgEmail()
        : FakeCommand(u"xdg-email"_s, u"VELMORA_FAKE_XDG_EMAIL_EXIT"_s)
    {}
};
