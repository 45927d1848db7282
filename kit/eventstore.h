#pragma once

// The application's calendar event store. It may be absent; then the calendar operations
// of meetings and projects do nothing.
class EventStore
{
public:
    virtual ~EventStore() = default;
};
