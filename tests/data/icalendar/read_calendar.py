"""Reads an iCalendar file as another calendar program would and prints its name and every
event's summary, location and times as JSON."""
import json
import sys

try:
    import icalendar
except ImportError:
    sys.exit("python3-icalendar is missing; scripts/setup.sh installs it")

with open(sys.argv[1], "rb") as file:
    calendar = icalendar.Calendar.from_ical(file.read())
print(json.dumps({
    "calendar": str(calendar.get("X-WR-CALNAME", "")),
    "events": [{
        "summary": str(event["SUMMARY"]),
        "location": str(event.get("LOCATION", "")),
        "start": event.decoded("DTSTART").isoformat(),
        "end": event.decoded("DTEND").isoformat(),
    } for event in calendar.walk("VEVENT")],
}))
