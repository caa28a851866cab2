'use strict';
// A page opened as a file: the browser refuses its modules and the program's code, so this
// plain script says why the page does not start, and how to serve it. Served, it does nothing.
(function () {
  if (location.protocol !== 'file:') return;
  const status = document.getElementById('status');
  // The page's language as page/language.js chooses it (no module runs here).
  let language = new URLSearchParams(location.search).get('lang');
  if (language !== 'en' && language !== 'de') {
    try {
      language = localStorage.getItem('morvax-language') === 'en' ? 'en' : 'de';
    } catch {
      language = 'de';
    }
  }
  const lesen = document.body.dataset.program === 'lesen';
  const text = language === 'en'
    ? 'This page must come from a web server: opened as a file, the browser may not load ' +
      (lesen ? 'the notice' : 'the game') + '.\nIn the source folder, "make serve" starts a web server ' +
      '(then open http://localhost:8000/); any web server for static files will do too, ' +
      'such as "python3 -m http.server" in the page\'s folder.'
    : 'Diese Seite muss von einem Webserver kommen: als Datei geöffnet, darf der Browser ' +
      (lesen ? 'den Hinweis' : 'das Spiel') + ' nicht laden.\nIm Quellordner startet „make serve“ einen Webserver ' +
      '(dann http://localhost:8000/ öffnen); jeder Webserver für statische Dateien geht auch, ' +
      'etwa „python3 -m http.server“ im Ordner der Seite.';
  console.error(document.body.dataset.program + ': ' + text);
  status.textContent = text;
  status.classList.add('fault');
  status.setAttribute('role', 'alert');
})();
