#pragma once

class QString;

// What every test process sets up around its application object: settings, application
// data and temporary files in a private home folder, the offscreen platform, the en_US
// locale, UTC and the test font before the application exists, and the application's
// name and process globals after.
void prepareTestEnvironment(const QString& homePath);
void startTestApplication();
