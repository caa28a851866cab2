// The page's language, German as always or English, and every text the page itself shows in
// both. ?lang=de or ?lang=en decides for the visit; else the choice made in the header's
// setting, kept in the browser; else German. A browser that prefers another language than
// German is offered English on the start screen, never switched to it unasked. The program
// gets the same language (--language) and shows its own screens in it; a recording played
// (?play=) shows its own.
import { store, storedText } from './storage.js';
import { program } from './state.js';

const kStoredName = 'morvax-language';

// The page's texts, by name; a text of the HTML by the name in its element's data-text.
const kTexts = {
  de: {
    morvaxTitle: 'MORVAX NIGHTFALL',
    lesenTitle: 'MORVAX NIGHTFALL – Hinweis',
    lesenHeading: 'Hinweis zu MORVAX NIGHTFALL',
    toNotice: 'Hinweis lesen',
    toGame: 'zum Spiel',
    language: 'Sprache',
    morvaxView: 'Das Spiel',
    lesenView: 'Der Hinweis',
    paused: 'Pause – eine beliebige Taste spielt weiter',
    loading: 'Lädt …',
    loadingBytes: (loaded, total) => 'Lädt: ' + loaded + (total ? ' von ' + total : ''),
    startPrompt: 'Zum Starten eine Taste drücken oder tippen',
    storageRefused: 'Der Browser lässt die Seite hier nichts behalten: Lautstärke, Ton aus, ' +
      'eigene Tasten und Einstellungen gelten nur bis zum Schließen.',
    newVersion: 'Eine neue Version des Spiels ist da.',
    newVersionNow: 'Jetzt laden',
    newVersionLater: 'Später',
    morvaxEnded: 'Das Spiel ist zu Ende.',
    lesenEnded: 'Der Hinweis ist zu Ende.',
    morvaxRestart: 'Neu starten',
    lesenRestart: 'Noch einmal',
    touchKeys: 'Tasten für den Touchscreen',
    jumpLeft: '⤺ springen',
    walkLeft: '◀ gehen',
    walkRight: 'gehen ▶',
    jumpRight: 'springen ⤻',
    lever: 'Hebel',
    menuUp: 'Menü ▲',
    menuDown: 'Menü ▼',
    choose: 'wählen',
    next: 'weiter',
    backspace: 'Rücktaste',
    soundOff: 'Ton aus',
    soundOn: 'Ton an',
    volume: 'Lautstärke',
    fullscreen: 'Vollbild',
    screenshot: 'Bildschirmfoto',
    download: 'Aufnahme herunterladen',
    keysCaption: 'Tasten',
    keysTitle: 'Titelmenü',
    keysTitleHow: '<kbd>.</kbd> / <kbd>,</kbd> Pfeile ab / auf, <kbd>-</kbd> wählen',
    keysRoom: 'im Raum',
    keysRoomHow: '<kbd>p</kbd> / <kbd>o</kbd> gehen rechts / links,\n      <kbd>q</kbd> / ' +
      '<kbd>a</kbd> springen rechts / links, <kbd>Leertaste</kbd> Hebel',
    keysDeath: 'nach dem Tod',
    keysDeathHow: '<kbd>j</kbd>, <kbd>Enter</kbd> noch eine Runde',
    keysWin: 'Siegerbild',
    keysWinHow: '<kbd>0</kbd> zurück zum Titel',
    keysElse: 'sonst',
    keysElseHow: 'jede Taste blättert weiter',
    keysPage: 'Seite',
    keysPageHow: '<kbd>F11</kbd> oder <kbd>Alt</kbd>+<kbd>Enter</kbd> Vollbild,\n      ' +
      '<kbd>Pause</kbd> hält alles an, <kbd>F8</kbd> Ton aus / an, <kbd>F9</kbd> / ' +
      '<kbd>F10</kbd> leiser / lauter',
    savesTitle: 'Spielstände',
    savesNone: 'Noch kein Spielstand – F2 speichert das Spiel.',
    savesLoad: 'laden',
    savesDownload: 'herunterladen',
    savesFromFile: 'Aus einer Datei laden',
    touchSave: 'sichern',
    touchRewind: 'zurückspulen (halten)',
    touchLoad: 'laden',
    keysSaves: 'Spielstände',
    keysSavesHow: '<kbd>F2</kbd> speichern, <kbd>F3</kbd> (halten) zurückspulen,\n      ' +
      '<kbd>F4</kbd> den neuesten Spielstand laden',
    savedAs: (name) => 'Gespeichert: ' + name,
    loadedFrom: (name) => 'Geladen: ' + name,
    noSaveToLoad: 'Kein Spielstand zum Laden.',
    cannotLoadSave: (why) => 'Nicht geladen: ' + why,
    saveNotKept: 'Der Spielstand konnte nicht gespeichert werden.',
    notKeptBeforeLoad: 'Nicht geladen: das laufende Spiel ließ sich nicht vorher speichern.',
    nothingToRewind: 'Noch nichts zum Zurückspulen.',
    rewinding: 'Zurückspulen …',
    countdown: (number) => 'Weiter in ' + number,
    savesSessionOnly: 'Dieser Browser speichert hier nichts: die Spielstände bleiben nur, ' +
      'bis die Seite geschlossen wird.',
    lastGameGoesOn: 'Das letzte Spiel geht mit F4 weiter.',
    continueNeedsUrl: '?continue= braucht die Adresse eines Spielstands oder einer Aufnahme, ' +
      'etwa ?continue=spiel.save.',
    placeRoom: (number) => 'Raum ' + number,
    placeNames: { intro: 'Vorspann', title: 'Titelmenü', story: 'Geschichte', controls: 'Steuerung',
                  death: 'Tod', win: 'Sieg' },
    autosaveName: 'automatisch',
    beforeLoadName: 'vor dem Laden',
    lesenEnd: 'Eine beliebige Taste beendet den Hinweis.',
    lesenEndTouch: 'Ein Tippen beendet den Hinweis.',
    noSpeech: 'Dieser Browser kann nicht vorlesen: die Texte gehen nur an einen Bildschirmleser.',
    noVoice: 'Dieser Browser hat keine deutsche Stimme: die Texte gehen nur an einen Bildschirmleser.',
    speechRefused: 'Der Browser liest erst nach einem Tippen oder einer Taste vor.',
    noSoundYet: 'Kein Ton – ein Tippen oder eine Taste schaltet ihn ein',
    noSound: 'Dieser Browser kann keinen Ton abspielen: das Spiel läuft ohne Ton.',
    oldAudio: 'Ohne sichere Verbindung (https oder localhost) spielt der Browser den Ton auf ' +
      'einem älteren Weg; er kann stocken.',
    playNeedsUrl: '?play= braucht die Adresse einer Aufnahme, etwa ?play=aufnahme.rec.',
    playFolder: (url) => 'Die Adresse ' + url + ' ist ein Ordner, keine Aufnahme: ?play= braucht ' +
      'die Adresse einer Aufnahme, etwa ?play=aufnahme.rec.',
    fastNeedsPlay: '?fast spielt eine Aufnahme auf einer virtuellen Uhr ab und braucht ?play=.',
    aborted: 'Das Programm ist abgebrochen: ',
    noWebAssembly: 'Dieser Browser kann kein WebAssembly ausführen, das das Spiel braucht.',
    cannotLoad: (why) => 'Das Spiel kann nicht geladen werden (' + why + ').',
    missing: (url) => url + ' fehlt',
    unreachable: (url) => 'Die Aufnahme ' + url + ' ist nicht erreichbar, oder die andere Seite ' +
      'verweigert den Abruf (CORS).',
    notFound: (url, status) => 'Die Aufnahme ' + url + ' gibt es nicht (' + status +
      ', nicht gefunden).',
    serverSays: (url, status) => 'Die Aufnahme ' + url + ' kann nicht geladen werden: der ' +
      'Server antwortet ' + status + '.',
    incomplete: (url, why) => 'Die Aufnahme ' + url + ' kam nicht vollständig an (' + why + ').',
    unanswered: (url, seconds) => 'Die Aufnahme ' + url + ' kommt nicht: der Server antwortet seit ' +
      seconds + ' s nicht.',
    stalled: (url, seconds, bytes, total) => 'Die Aufnahme ' + url + ' kam nicht vollständig an: in ' +
      seconds + ' s kamen nur ' + bytes + ' Bytes (bis dahin ' + total + ').',
    accessTitle: 'Einstellungen',
    accessSpeech: 'Texte vorlesen',
    accessCaptions: 'Untertitel für die Töne',
    accessFlashes: 'Blitze abmildern',
    accessWalk: 'Gehen ohne Halten: ein Tippen genügt',
    accessSpeed: 'Tempo',
    accessWhenGame: 'Vorlesen, Untertitel und Blitze gelten ab dem nächsten Start, Gehen und ' +
      'Tempo sofort. Gehen ohne Halten: ein Tippen auf eine Gehtaste geht weiter bis zur ' +
      'nächsten Taste.',
    accessWhenNotice: 'Vorlesen und Untertitel gelten ab dem nächsten Start, das Tempo sofort.',
    accessClose: 'Schließen',
    accessNow: 'Gilt sofort.',
    accessNextStart: 'Gilt ab dem nächsten Start (die Seite neu laden).',
    accessFromAddress: (parameter) => 'Für diesen Besuch legt die Adresse es fest (?' + parameter + ').',
    accessBadValue: (entry, allowed) => 'Nicht benutzt: ?' + entry + ' (' + allowed + ')',
    accessAllowed: { speech: 'on oder off', captions: 'on oder off', flashes: 'reduced oder full',
                     walk: 'toggle oder hold', speed: '50 bis 100' },
    accessSessionOnly: 'Dieser Browser speichert hier nichts: die Einstellungen gelten nur, ' +
      'bis die Seite geschlossen wird.',
    tooLarge: (url, size, most) => 'Die Aufnahme ' + url + ' ist zu groß' +
      (size ? ' (' + size + ')' : '') + ': höchstens ' + most + ' werden gelesen.',
  },
  en: {
    morvaxTitle: 'MORVAX NIGHTFALL',
    lesenTitle: 'MORVAX NIGHTFALL – Notice',
    lesenHeading: 'Notice on MORVAX NIGHTFALL',
    toNotice: 'Read the notice',
    toGame: 'to the game',
    language: 'Language',
    morvaxView: 'The game',
    lesenView: 'The notice',
    paused: 'Paused – any key plays on',
    loading: 'Loading …',
    loadingBytes: (loaded, total) => 'Loading: ' + loaded + (total ? ' of ' + total : ''),
    startPrompt: 'Press a key or tap to start',
    storageRefused: 'The browser lets the page keep nothing here: the volume, the mute, keys ' +
      'of your own and the settings last until the page is closed.',
    newVersion: 'A new version of the game is here.',
    newVersionNow: 'Load it now',
    newVersionLater: 'Later',
    morvaxEnded: 'The game has ended.',
    lesenEnded: 'The notice has ended.',
    morvaxRestart: 'Start again',
    lesenRestart: 'Once more',
    touchKeys: 'Keys for the touch screen',
    jumpLeft: '⤺ jump',
    walkLeft: '◀ walk',
    walkRight: 'walk ▶',
    jumpRight: 'jump ⤻',
    lever: 'Lever',
    menuUp: 'Menu ▲',
    menuDown: 'Menu ▼',
    choose: 'choose',
    next: 'next',
    backspace: 'Backspace',
    soundOff: 'Sound off',
    soundOn: 'Sound on',
    volume: 'Volume',
    fullscreen: 'Fullscreen',
    screenshot: 'Screenshot',
    download: 'Download the recording',
    keysCaption: 'Keys',
    keysTitle: 'title menu',
    keysTitleHow: '<kbd>.</kbd> / <kbd>,</kbd> arrows down / up, <kbd>-</kbd> choose',
    keysRoom: 'in a room',
    keysRoomHow: '<kbd>p</kbd> / <kbd>o</kbd> walk right / left,\n      <kbd>q</kbd> / ' +
      '<kbd>a</kbd> jump right / left, <kbd>Space</kbd> lever',
    keysDeath: 'after a death',
    keysDeathHow: '<kbd>y</kbd>, <kbd>Enter</kbd> one more round',
    keysWin: 'win screen',
    keysWinHow: '<kbd>0</kbd> back to the title',
    keysElse: 'elsewhere',
    keysElseHow: 'any key goes on',
    keysPage: 'page',
    keysPageHow: '<kbd>F11</kbd> or <kbd>Alt</kbd>+<kbd>Enter</kbd> fullscreen,\n      ' +
      '<kbd>Pause</kbd> holds everything, <kbd>F8</kbd> sound off / on, <kbd>F9</kbd> / ' +
      '<kbd>F10</kbd> quieter / louder',
    savesTitle: 'Saves',
    savesNone: 'No save yet – F2 saves the game.',
    savesLoad: 'load',
    savesDownload: 'download',
    savesFromFile: 'Load from a file',
    touchSave: 'save',
    touchRewind: 'rewind (hold)',
    touchLoad: 'load',
    keysSaves: 'saves',
    keysSavesHow: '<kbd>F2</kbd> save, <kbd>F3</kbd> (hold) rewind,\n      ' +
      '<kbd>F4</kbd> load the newest save',
    savedAs: (name) => 'saved ' + name,
    loadedFrom: (name) => 'loaded ' + name,
    noSaveToLoad: 'No save to load.',
    cannotLoadSave: (why) => 'Not loaded: ' + why,
    saveNotKept: 'The save could not be kept.',
    notKeptBeforeLoad: 'Not loaded: the game in play could not be kept first.',
    nothingToRewind: 'Nothing to rewind yet.',
    rewinding: 'Rewinding …',
    countdown: (number) => 'On in ' + number,
    savesSessionOnly: 'This browser keeps nothing here: the saves last only until the page ' +
      'is closed.',
    lastGameGoesOn: 'The last game goes on with F4.',
    continueNeedsUrl: '?continue= needs the address of a save or a recording, such as ' +
      '?continue=game.save.',
    placeRoom: (number) => 'room ' + number,
    placeNames: { title: 'title menu' },
    autosaveName: 'automatic',
    beforeLoadName: 'before a load',
    lesenEnd: 'Any key ends the notice.',
    lesenEndTouch: 'A tap ends the notice.',
    noSpeech: 'This browser cannot read aloud: the texts go to a screen reader only.',
    noVoice: 'This browser has no English voice: the texts go to a screen reader only.',
    speechRefused: 'The browser reads aloud only after a tap or a key.',
    noSoundYet: 'No sound – a tap or a key turns it on',
    noSound: 'This browser cannot play sound: the game runs silent.',
    oldAudio: 'Without a secure connection (https or localhost) the browser plays the sound ' +
      'an older way; it may stutter.',
    playNeedsUrl: '?play= needs the address of a recording, such as ?play=game.rec.',
    playFolder: (url) => 'The address ' + url + ' is a folder, not a recording: ?play= needs ' +
      'the address of a recording, such as ?play=game.rec.',
    fastNeedsPlay: '?fast plays a recording on a virtual clock and needs ?play=.',
    aborted: 'The program has crashed: ',
    noWebAssembly: 'This browser cannot run WebAssembly, which the game needs.',
    cannotLoad: (why) => 'The game cannot be loaded (' + why + ').',
    missing: (url) => url + ' is missing',
    unreachable: (url) => 'The recording ' + url + ' cannot be reached, or the other site ' +
      'refuses to hand it over (CORS).',
    notFound: (url, status) => 'The recording ' + url + ' does not exist (' + status +
      ', not found).',
    serverSays: (url, status) => 'The recording ' + url + ' cannot be loaded: the server ' +
      'answers ' + status + '.',
    incomplete: (url, why) => 'The recording ' + url + ' did not arrive whole (' + why + ').',
    unanswered: (url, seconds) => 'The recording ' + url + ' does not come: the server has not ' +
      'answered for ' + seconds + ' s.',
    stalled: (url, seconds, bytes, total) => 'The recording ' + url + ' did not arrive whole: ' +
      'in ' + seconds + ' s only ' + bytes + ' bytes came (' + total + ' so far).',
    accessTitle: 'Settings',
    accessSpeech: 'Read the texts aloud',
    accessCaptions: 'Captions for the sounds',
    accessFlashes: 'Reduce flashes',
    accessWalk: 'Walk without holding: one tap',
    accessSpeed: 'Speed',
    accessWhenGame: 'Reading aloud, captions and flashes take effect from the next start, ' +
      'walking and speed at once. Walking without holding: a tap of a walking key walks on ' +
      'until the next key.',
    accessWhenNotice: 'Reading aloud and captions take effect from the next start, the speed at ' +
      'once.',
    accessClose: 'Close',
    accessNow: 'Takes effect at once.',
    accessNextStart: 'Takes effect from the next start (reload the page).',
    accessFromAddress: (parameter) => 'For this visit the address decides (?' + parameter + ').',
    accessBadValue: (entry, allowed) => 'Not used: ?' + entry + ' (' + allowed + ')',
    accessAllowed: { speech: 'on or off', captions: 'on or off', flashes: 'reduced or full',
                     walk: 'toggle or hold', speed: '50 to 100' },
    accessSessionOnly: 'This browser keeps nothing here: the settings last only until the page ' +
      'is closed.',
    tooLarge: (url, size, most) => 'The recording ' + url + ' is too large' +
      (size ? ' (' + size + ')' : '') + ': at most ' + most + ' are read.',
  },
};

// The answer that starts another round after a death, in each language.
const kYes = { de: 'j', en: 'y' };

function chosenLanguage() {
  const asked = new URLSearchParams(location.search).get('lang');
  if (asked === 'de' || asked === 'en') return asked;
  const kept = storedText(kStoredName);
  return kept === 'en' ? 'en' : 'de';
}

// True when the player has said which language they want: by the URL or the kept setting.
function languageChosen() {
  const asked = new URLSearchParams(location.search).get('lang');
  return asked === 'de' || asked === 'en' || storedText(kStoredName) !== null;
}

let current = chosenLanguage();

export function pageLanguage() {
  return current;
}

// The page's text `name` in its language; a function's text with `values` filled in.
export function text(name, ...values) {
  const entry = kTexts[current][name];
  return typeof entry === 'function' ? entry(...values) : entry;
}

// The text `name` in `language` ('de', 'en'), which may be the game's rather than the page's.
export function textIn(language, name, ...values) {
  const entry = kTexts[language === 'en' ? 'en' : 'de'][name];
  return typeof entry === 'function' ? entry(...values) : entry;
}

// A number of kilobytes or megabytes written as the language writes numbers.
export function formatNumber(value, digits = 0) {
  return value.toLocaleString(current === 'en' ? 'en-GB' : 'de-DE',
                              { maximumFractionDigits: digits });
}

// The program's own option: its screens in the page's language.
export function languageArguments() {
  return ['--language', current];
}

function applyTexts() {
  document.documentElement.lang = current;
  document.title = text(program + 'Title');
  for (const element of document.querySelectorAll('[data-text]')) {
    element.textContent = text(element.dataset.text);
  }
  for (const element of document.querySelectorAll('[data-html]')) {
    // The page's own markup (keys in <kbd>), never anything from outside.
    element.innerHTML = text(element.dataset.html);
  }
  for (const element of document.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', text(element.dataset.label));
  }
  // The answer button types the language's yes.
  for (const button of document.querySelectorAll('button[data-answer]')) {
    button.dataset.key = kYes[current];
    button.textContent = kYes[current];
  }
  const choice = document.getElementById('language');
  if (choice) choice.value = current;
}

// Before the program starts, the page changes its language in place; once it runs, the page
// starts again in the new one, since a program keeps its language for the whole run.
function switchTo(language, started) {
  store(kStoredName, language);
  if (language === current) return;
  const parameters = new URLSearchParams(location.search);
  if (started() || parameters.has('lang')) {
    parameters.delete('lang');
    const query = parameters.toString();
    location.assign(location.pathname + (query ? '?' + query : '') + location.hash);
    return;
  }
  current = language;
  applyTexts();
  const offer = document.getElementById('language-offer');
  if (offer) offer.hidden = true;
}

// The browser prefers a language other than German and the player has chosen none yet.
function prefersOtherThanGerman() {
  const preferred = navigator.languages && navigator.languages.length > 0
    ? navigator.languages[0] : navigator.language || '';
  return !/^de\b/i.test(preferred);
}

// Sets the page's texts and its language setting; `started` tells whether the program runs.
// `onChange` hears the page's texts change, for those that are made as the page goes.
export function setUpLanguage(started, onChange) {
  applyTexts();
  const choice = document.getElementById('language');
  if (choice) {
    choice.addEventListener('change', () => {
      switchTo(choice.value, started);
      onChange();
    });
  }
  const offer = document.getElementById('language-offer');
  if (offer && current !== 'en' && !languageChosen() && prefersOtherThanGerman()) {
    offer.hidden = false;
    offer.addEventListener('click', () => {
      switchTo('en', started);
      onChange();
    });
  }
}
