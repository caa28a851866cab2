// The page's settings for playing without sight, sound, flashes or holding keys: from the URL
// (?speech=on, ?captions=on, ?flashes=reduced|full, ?walk=toggle|hold, ?speed=50..100) over
// the defaults (all off; flashes reduced where the browser prefers reduced motion), and the
// program's options for them.
import { prefersReducedMotion } from './preferences.js';

export const kAccessParameters = ['speech', 'captions', 'flashes', 'walk', 'speed'];

// A switch of the URL: on when named without a value or with one that does not say no.
function switchOf(parameters, name) {
  if (!parameters.has(name)) return false;
  return !['0', 'false', 'no', 'nein', 'off', 'aus'].includes(parameters.get(name).trim().toLowerCase());
}

export function accessSettings() {
  const parameters = new URLSearchParams(location.search);
  const flashes = parameters.get('flashes');
  const walk = parameters.get('walk');
  const speed = Number.parseInt(parameters.get('speed'), 10);
  return {
    speech: switchOf(parameters, 'speech'),
    captions: switchOf(parameters, 'captions'),
    flashes: flashes === 'reduced' || flashes === 'full' ? flashes
      : prefersReducedMotion() ? 'reduced' : 'full',
    walk: walk === 'toggle' ? 'toggle' : 'hold',
    speed: speed >= 50 && speed <= 100 ? speed : 100,
  };
}

// The program's options for the settings that are not its defaults.
export function accessArguments() {
  const settings = accessSettings();
  const args = [];
  if (settings.speech) args.push('--speech');
  if (settings.captions) args.push('--show-captions');
  if (settings.flashes === 'reduced') args.push('--flashes', 'reduced');
  if (settings.walk === 'toggle') args.push('--walk', 'toggle');
  if (settings.speed !== 100) args.push('--speed', String(settings.speed));
  return args;
}
